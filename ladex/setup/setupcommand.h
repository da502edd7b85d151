// A command of a setup screen that writes the shared records (the system, shipper, captions,
// mandatory-field, defaults and legal records): a table error never leaves it. The error box shows
// the table layer's message and the screen goes on. A record the command itself put into edit is
// read again, so the screen shows what is stored. A record the user was already editing keeps what
// was typed, unless the table refused it for good (another program changed the fields of this edit
// or deleted the record since it was read): that record is read again too, and shows the other
// program's values.
#pragma once

#include <functional>
#include <initializer_list>

namespace tables {
class Dataset;
}

namespace ui {
class MessageService;
}

namespace ladex {

// Runs `step` over `records`; whether it ended without an error.
bool runSetupCommand(ui::MessageService& messages, std::initializer_list<tables::Dataset*> records,
                     const std::function<void()>& step);

}  // namespace ladex
