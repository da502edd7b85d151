// The rules of the users screen, apart from its window: the level list, the password that is
// typed (kept as a salted hash when the record posts, never shown or read back) and the refusal
// of a user name another record already has.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>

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
    UserRules(const UserRules&) = delete;
    UserRules& operator=(const UserRules&) = delete;

    // "A - Administrator", "U - User", "L - Limited User", "V - View Only".
    static const QStringList& levelEntries();
    // The one letter the level field keeps of a chosen entry.
    static QString levelCode(const QString& entry);
    // The entry of a stored letter (empty when none has it).
    static QString levelEntry(const QString& code);

    // A password typed for the current record: it replaces the stored one when the record posts,
    // whichever way it is posted (a move to another record, a new record, closing). Trailing
    // blanks are not part of it. Like typing into a field, it puts the record in edit (a new
    // record when there is none) and marks it changed; a record that cannot be edited throws and
    // nothing is kept.
    void setTypedPassword(const QString& typed);
    bool hasTypedPassword() const { return !typed_.isEmpty(); }
    // The typed password is dropped once the record is back in browse: posted or cancelled.
    void forgetTypedPassword() { typed_.clear(); }

    // Throws a TableError when another record has the same user name (compared exactly); writes
    // the hash of a typed password. Runs before each post of the users.
    void checkBeforePost();
    static QString duplicateMessage(const QString& name);

private:
    tables::Dataset& users_;
    QString typed_;
    QMetaObject::Connection beforePost_;
    QMetaObject::Connection stateChange_;
};

}  // namespace ladex
