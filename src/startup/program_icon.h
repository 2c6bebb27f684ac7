#pragma once
// The program's icon for its windows: the icon theme's "ru.norvena.calc" where the theme has it (an
// installed program), else the picture compiled into the program, so that no window shows Qt's logo.
#include <QIcon>

namespace startup {

QIcon programIcon();

// The compiled picture alone, every size it holds (":/program-icon/...").
QIcon compiledProgramIcon();

} // namespace startup
