#include "ladex/setup/userrules.h"

#include "common/codes.h"
#include "common/passwords.h"
#include "ladex/startup/login.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

namespace ladex {

UserRules::UserRules(tables::Dataset& users) : users_(users) {
    beforePost_ = QObject::connect(&users_, &tables::Dataset::beforePost, [this] { checkBeforePost(); });
    // Kept until the post has written it (a refused post keeps it for the next try).
    stateChange_ = QObject::connect(&users_, &tables::Dataset::stateChange, [this] {
        if (!users_.isEditing()) forgetTypedPassword();
    });
}

UserRules::~UserRules() {
    QObject::disconnect(beforePost_);
    QObject::disconnect(stateChange_);
}

const QStringList& UserRules::levelEntries() {
    static const QStringList entries{
        QString(common::level::kAdministrator) + QStringLiteral(" - Administrator"),
        QString(common::level::kUser) + QStringLiteral(" - User"),
        QString(common::level::kLimited) + QStringLiteral(" - Limited User"),
        QString(common::level::kViewOnly) + QStringLiteral(" - View Only"),
    };
    return entries;
}

QString UserRules::levelCode(const QString& entry) {
    return entry.left(1);
}

QString UserRules::levelEntry(const QString& code) {
    for (const QString& entry : levelEntries())
        if (!code.isEmpty() && levelCode(entry) == code) return entry;
    return {};
}

void UserRules::setTypedPassword(const QString& typed) {
    if (!users_.isOpen()) return;
    if (users_.state() == tables::Dataset::State::Browse) {
        typed_.clear();
        users_.edit();
    }
    typed_ = withoutTrailingBlanks(typed);
    // The field keeps its stored value until the post writes the hash, but the record now counts
    // as changed: a move posts it instead of dropping the edit.
    const QString password = QStringLiteral("UPW");
    users_.setValue(password, users_.value(password));
}

QString UserRules::duplicateMessage(const QString& name) {
    return QStringLiteral("User Name %1 already exists.").arg(name);
}

void UserRules::checkBeforePost() {
    const QString name = users_.asString(QStringLiteral("UNAME"));
    if (!name.isEmpty()) {
        // Another record of the same name: the log-in would only ever find the first of them.
        tables::Dataset others(users_.database(), users_.tableName());
        others.setFilter(QStringLiteral("UNAME = ?"), {name});
        others.open();
        const bool inserting = users_.state() == tables::Dataset::State::Insert;
        for (bool more = others.first(); more; more = others.next()) {
            if (others.asString(QStringLiteral("UNAME")) != name) continue;
            if (!inserting && others.bookmark() == users_.bookmark()) continue;
            throw tables::TableError(tables::TableError::Kind::InvalidArgument, users_.tableName(),
                                     duplicateMessage(name));
        }
    }
    if (!typed_.isEmpty()) users_.setValue(QStringLiteral("UPW"), common::hashPassword(typed_));
}

}  // namespace ladex
