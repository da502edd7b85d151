// Internal to the table layer: what a program killed in the middle of its work leaves in a data
// folder, cleared away when the folder is next opened.
#pragma once

#include <QString>

namespace tables {

// Removes from a folder that can be written:
// - the engine's super-journals ("<table>.adt-mj...") of a transaction over several tables that
//   no live program owns: every table the super-journal names is first taken for writing for a
//   moment, which rolls back what the killed program had half written and shows that no program
//   is committing over it now;
// - the files of a table creation ("<table>.adt.new-<process>", with its journal) that no program
//   is running: a creation holds its table exclusively from before the file appears until it is
//   renamed into place;
// - the work folders of a table written anew ("<table>.adt.work-<process>") that no program is
//   using: the program writing a table anew holds it exclusively while its work folder exists;
// - the journal of a replacement of a set of tables that a killed program left half done: what it
//   kept is written back, so every table of the set is as it was before.
// A leftover that cannot be judged safely now (a table busy, a file that cannot be read) stays
// for a later open. Never throws.
void removeLeftovers(const QString& folder) noexcept;

}  // namespace tables
