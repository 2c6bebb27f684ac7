/*
 * Two macros, defined here and undefined after the class, write out a private field with its
 * getter and setter for each property, so the class body is little more than a list of names with
 * their starting values. Kod alone is written by hand, because neither macro yields a QVariant
 * returned by reference. The fields are independent: setting one never recalculates another, so
 * code that changes related figures has to set each of them.
 */
#pragma once
// clsProds: one line of the in-memory menu, either a dish header or a product of a dish.
// A plain value holder: every member is read-write with no checks and no side effects.
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace model {

// Each use ends in a private section, so a hand-written public member after it needs its own
// public label. NORVENA_PROP(qint16, Expand, 0), for example, yields Expand(), setExpand(qint16)
// and m_Expand starting at 0.
#define NORVENA_PROP(Type, Name, Init)                                                                                \
public:                                                                                                                \
    Type Name() const { return m_##Name; }                                                                             \
    void set##Name(Type value) { m_##Name = value; }                                                                   \
                                                                                                                       \
private:                                                                                                               \
    Type m_##Name = Init;

// The getter returns a reference to the field, not a copy: it shows later changes by the setter
// and must not outlive the object. The text starts out empty.
#define NORVENA_TEXT(Name)                                                                                             \
public:                                                                                                                \
    const QString &Name() const { return m_##Name; }                                                                   \
    void set##Name(const QString &value) { m_##Name = value; }                                                         \
                                                                                                                       \
private:                                                                                                               \
    QString m_##Name;

class clsProds {
    NORVENA_TEXT(ShortName)
    NORVENA_TEXT(FullName)
public:
    // Any value: a number (loaded menus) or a text (dishes just added); empty when never set.
    const QVariant &Kod() const { return m_Kod; }
    // The variant keeps the type it was given, so a reader converts it or checks the type first. A
    // Kod that was never set also converts to the number 0; only isValid() tells it from a stored
    // 0.
    void setKod(const QVariant &value) { m_Kod = value; }

private:
    QVariant m_Kod;
    // The qint16 setters narrow a wider integer silently: 40000 passed in would be stored as
    // -25536.
    NORVENA_PROP(qint16, Num_In_Base, 0)
    NORVENA_TEXT(ND)
    NORVENA_PROP(double, Brutto, 0.0)
    NORVENA_PROP(double, Netto, 0.0)
    NORVENA_PROP(double, SV, 0.0)
    NORVENA_PROP(double, Bel, 0.0)
    NORVENA_PROP(double, BelG, 0.0)
    NORVENA_PROP(double, BelR, 0.0)
    NORVENA_PROP(double, Gir, 0.0)
    NORVENA_PROP(double, GirG, 0.0)
    NORVENA_PROP(double, GirR, 0.0)
    NORVENA_PROP(double, MD, 0.0)
    NORVENA_PROP(double, Kr, 0.0)
    NORVENA_PROP(double, Kl, 0.0)
    NORVENA_PROP(double, AO, 0.0)
    NORVENA_PROP(double, AM, 0.0)
    NORVENA_PROP(double, CGir, 0.0)
    NORVENA_PROP(double, CUg, 0.0)
    NORVENA_PROP(double, Org, 0.0)
    NORVENA_PROP(double, Zola, 0.0)
    NORVENA_PROP(double, Na, 0.0)
    NORVENA_PROP(double, K, 0.0)
    NORVENA_PROP(double, Ca, 0.0)
    NORVENA_PROP(double, Mg, 0.0)
    NORVENA_PROP(double, P, 0.0)
    NORVENA_PROP(double, Fe, 0.0)
    NORVENA_PROP(double, A, 0.0)
    NORVENA_PROP(double, B, 0.0)
    NORVENA_PROP(double, B1, 0.0)
    NORVENA_PROP(double, B2, 0.0)
    NORVENA_PROP(double, PP, 0.0)
    NORVENA_PROP(double, c, 0.0)
    NORVENA_PROP(double, En, 0.0)
    NORVENA_TEXT(out)
    NORVENA_TEXT(Num_Norm)
    NORVENA_PROP(qint16, TN_Vid, 0)
    NORVENA_PROP(qint16, ID_MB, 0)
    NORVENA_TEXT(Oform)
    NORVENA_PROP(qint16, HS_Full, 0)
    NORVENA_TEXT(ID_Price)
    NORVENA_TEXT(NameND)
    NORVENA_TEXT(ID)
    NORVENA_TEXT(ID_Prod)
    NORVENA_PROP(qint16, Expand, 0)
};

#undef NORVENA_PROP
#undef NORVENA_TEXT

} // namespace model
