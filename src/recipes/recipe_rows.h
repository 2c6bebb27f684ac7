#pragma once
// Small helpers the recipes' files share for reading the registry's current result.
#include "data/connection_registry.h"

#include <QString>
#include <QVariant>

namespace recipes {

// A text field of the current record; a null field is an empty text.
inline QString textField(data::ConnectionRegistry &reg, const QString &name)
{
    const QVariant v = reg.field(name);
    return v.isNull() ? QString() : v.toString();
}

} // namespace recipes
