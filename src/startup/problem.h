#pragma once
// What the core has to tell the user, as values. A core function that meets something the user must know
// (a template that is missing, a setting it could not use, a card it could not write) returns it with its
// result as a Problem and shows nothing; a window or the batch commands show the problems (showProblems in
// startup/action_guard.h), each as the box it describes, in the order they were met.
#include <QList>
#include <QString>

namespace startup {

struct Problem {
    enum class Kind {
        Error,       // a critical box
        Warning,     // a warning box
        Information, // an information box
        Note,        // a box without an icon
        Report,      // the error report (platform::reportError): titled "Норвена", naming module and procedure
    };
    Kind kind = Kind::Error;
    QString text;
    QString title;     // the box's title; empty: the program's title (not used by Report)
    QString module;    // Report only
    QString procedure; // Report only
    int code = 0;      // Report only

    static Problem error(const QString &text) { return {Kind::Error, text, {}, {}, {}, 0}; }
    static Problem warning(const QString &text, const QString &title = {})
    {
        return {Kind::Warning, text, title, {}, {}, 0};
    }
    static Problem information(const QString &text, const QString &title = {})
    {
        return {Kind::Information, text, title, {}, {}, 0};
    }
    static Problem note(const QString &text) { return {Kind::Note, text, {}, {}, {}, 0}; }
    static Problem report(const QString &text, const QString &module = {}, const QString &procedure = {}, int code = 0)
    {
        return {Kind::Report, text, {}, module, procedure, code};
    }

    bool operator==(const Problem &) const = default;
};

using Problems = QList<Problem>;

} // namespace startup
