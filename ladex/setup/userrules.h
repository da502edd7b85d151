// The rules of the users screen, apart from its window: the level list, the password that is
// typed (kept as a salted hash when the record posts, never shown or read back) and the refusal
// of a user name another record already has.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace tables {
class Dataset;
class Database;
}  // namespace tables

namespace ladex {

class UserRules {
public:
    // Works on the data module's users dataset; checks and hashes before each of its posts.
    explicit UserRules(tables::Dataset& users);
    ~UserRules();

    // "A - Administrator", "U - User", "L - Limited User", "V - View Only".
    static const QStringList& levelEntries();
    // The one letter the level field keeps of a chosen entry.
    static QString levelCode(const QString& entry);
    // The entry of a stored letter (empty when none has it).
    static QString levelEntry(const QString& code);

    // A password typed for the current record: it replaces the stored one when the record posts.
    // Trailing blanks are not part of it. Typing puts the record in edit.
    void setTypedPassword(const QString& typed);
    bool hasTypedPassword() const { return !typed_.isEmpty(); }
    // The typed password is dropped (the record moved, or its edit was cancelled).
    void forgetTypedPassword() { typed_.clear(); }

    // Throws a TableError when another record has the same user name (compared exactly); writes
    // the hash of a typed password.
    void checkBeforePost();
    static QString duplicateMessage(const QString& name);

private:
    tables::Dataset& users_;
    QString typed_;
};

}  // namespace ladex
