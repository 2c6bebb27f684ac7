#pragma once
// The calendars of the date boxes speak Russian like every other text of the program, whatever the system
// locale (under C.UTF-8 or en_US Qt would name the months and week days in English).
namespace platform {

// Installs an application event filter (once) that gives every calendar widget the Russian locale before it
// is first shown. Numbers and dates typed elsewhere keep the user's locale.
void installRussianCalendars();

} // namespace platform
