/*
 * Holds the shipper setup's decisions over the data module's datasets: captions and visibility
 * from the system, shipper and captions records, the checks Close makes on the shipper number,
 * deleting a shipper with its bill lines and bills, and writing the logo and the default bill-to
 * fields. Writes go through runSetupCommand, so a table error becomes a message box and a false
 * result. checkNumberBeforePost throws on purpose to refuse a post. deleteShipperRecords lets
 * errors out, and deleteShipper turns standard exceptions into a message.
 */
#include "ladex/setup/shipperrules.h"

#include "common/codes.h"
#include "ladex/setup/setupcommand.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/query.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

#include <QFile>
#include <QImage>

namespace ladex {

// Read each time the blank-number message is built; a value of only spaces counts as empty and
// adds no line.
const sys::Setting<QString> kSupportContact{"Support/Contact"};

const QString ShipperRules::kDeleteQuestion = QStringLiteral(
    "Are you sure you want to delete this Shipper record from the database?\n"
    "This will delete the Shipper along with any existing Bill of Ladings associated with this Shipper.\n"
    "different shipper.");
const QString ShipperRules::kDeleting =
    QStringLiteral("Deleting Shipper and the associated bills from the system. Please wait!");
const QString ShipperRules::kKeyFieldOff = QStringLiteral("Grid key field turned off.");
const QString ShipperRules::kLogoNotReadable =
    QStringLiteral("The file is not a picture this program can read. The logo stays as it was.");

namespace {

// The captions record's text is used unless it still holds the seeded text. In that case, or while
// the record is closed, the form's own caption is used. For example, a route caption still reading
// "Route:" shows as "Dft. Route:".
QString captionOr(const TDM& dm, const char* field, const char* seeded, const char* fallback) {
    if (!dm.dblbls.isOpen()) return QString::fromLatin1(fallback);
    const QString caption = dm.dblbls.asString(QString::fromLatin1(field));
    return caption == QLatin1String(seeded) ? QString::fromLatin1(fallback) : caption;
}

// Another shipper's record holding the number: any record but the current one (a new one, not yet
// stored, has none of its own).
bool heldByAnother(TDM& dm, const QString& number) {
    tables::Dataset& ctrl = dm.dbctrl;
    // A record being inserted has no stored row, so 0 is compared with rowid. Otherwise the
    // current row's bookmark is compared, so the shipper's own stored row is not counted.
    const qint64 own = ctrl.state() == tables::Dataset::State::Insert ? 0 : ctrl.bookmark();
    tables::Query same(dm.AdsConnection1,
                       QStringLiteral("SELECT COUNT(*) AS n FROM ctrl WHERE \"Cshpno\" = :no AND rowid <> :own"));
    same.setParam("no", number);
    same.setParam("own", own);
    same.open();
    // A count above zero means some other row holds the number.
    return same.asInt(QStringLiteral("n")) > 0;
}

}  // namespace

ShipperRules::ShipperRules(TDM& dm, ProgramState& state, ui::MessageService& messages)
    : dm_(dm), state_(state), messages_(messages) {}

bool ShipperRules::systemWideNumbering() const {
    // A closed system record counts as shipper numbering.
    return dm_.dbsys.isOpen() && common::isYes(dm_.dbsys.asString(common::sysflag::kSystemWideNumbers));
}

bool ShipperRules::logoShown() const {
    // The logo is shown unless the SCAC and BOL bar-code flag is yes; with the shipper record
    // closed it is shown.
    return !(dm_.dbctrl.isOpen() && common::isYes(dm_.dbctrl.asString(common::shipflag::kScacAndBolBarCodes)));
}

bool ShipperRules::proBarCodes() const {
    return dm_.dbctrl.isOpen() && common::isYes(dm_.dbctrl.asString(common::shipflag::kProBarCodes));
}

QString ShipperRules::emergencyCaption() const {
    const bool canadian =
        dm_.dbsys.isOpen() && common::isYes(dm_.dbsys.asString(common::sysflag::kCanadianDangerousGoods));
    return canadian ? QStringLiteral("24 Hour Number:") : QStringLiteral("Emer. Contact:");
}

QString ShipperRules::hazmatBoxCaption() const {
    const bool canadian =
        dm_.dbsys.isOpen() && common::isYes(dm_.dbsys.asString(common::sysflag::kCanadianDangerousGoods));
    return canadian ? QStringLiteral("Use Dangerous Goods Check Mark")
                    : QStringLiteral("Use Hazardous Material Check Mark");
}

QString ShipperRules::routeCaption() const {
    return captionOr(dm_, "yRoute", "Route:", "Dft. Route:");
}

QString ShipperRules::specInstCaption() const {
    return captionOr(dm_, "ySpecInst", "Special Instructions:", "Dft. Special Inst:");
}

QString ShipperRules::hazRegCaption() const {
    return dm_.dblbls.isOpen() ? dm_.dblbls.asString(QStringLiteral("yDOTHazLabel")) : QString();
}

ShipperRules::NumberProblem ShipperRules::numberProblem() const {
    // Trimmed, so a number of only spaces is blank, and blank is reported without running the
    // query.
    const QString number = dm_.dbctrl.asString(QStringLiteral("Cshpno")).trimmed();
    if (number.isEmpty()) return NumberProblem::Blank;
    return heldByAnother(dm_, number) ? NumberProblem::Duplicate : NumberProblem::None;
}

void ShipperRules::checkNumberBeforePost() const {
    tables::Dataset& ctrl = dm_.dbctrl;
    const QString number = ctrl.asString(QStringLiteral("Cshpno")).trimmed();
    // A blank number passes here; Close reports it only after the other edits are posted.
    if (number.isEmpty() || !heldByAnother(dm_, number)) return;
    // Only an edit can keep a number it already had stored; an insert holding another's number is
    // always refused.
    if (ctrl.state() == tables::Dataset::State::Edit) {
        // A shipper keeps the number it has: only a change to another's number is refused.
        tables::Query stored(dm_.AdsConnection1, QStringLiteral("SELECT \"Cshpno\" FROM ctrl WHERE rowid = :own"));
        stored.setParam("own", ctrl.bookmark());
        stored.open();
        // The stored row already had this number, so the post goes ahead even though another row
        // shares it.
        if (stored.asString(QStringLiteral("Cshpno")).trimmed() == number) return;
    }
    // KeyViolation is not a refusal for good, so runSetupCommand keeps what the user typed in a
    // record that was already in edit.
    throw tables::TableError(tables::TableError::Kind::KeyViolation, ctrl.tableName(), duplicateNumberMessage(number));
}

QString ShipperRules::blankNumberMessage() {
    QStringList lines{QStringLiteral("Shipper Number Cannot be blank. "), QStringLiteral(" "),
                      QStringLiteral("It must be a unique code to define this shipper to the system."),
                      QStringLiteral("Valid codes are: (01-ZZ). Please check and correct before proceeding.")};
    // The contact, when set, becomes the last line after the four fixed lines.
    const QString contact = kSupportContact.get().trimmed();
    if (!contact.isEmpty()) lines << contact;
    return lines.join(QLatin1Char('\n'));
}

QString ShipperRules::duplicateNumberMessage(const QString& number) {
    return QStringLiteral(
               "Shipper Number %1 is already used by another shipper.\n"
               "It must be a unique code to define this shipper to the system.")
        .arg(number);
}

bool ShipperRules::close(const std::function<void()>& afterPost) {
    // A duplicate stops Close before anything is stored. A blank number is refused only after the
    // post succeeds, so edits to the system and defaults records are still saved.
    const NumberProblem problem = numberProblem();
    if (problem == NumberProblem::Duplicate) {
        messages_.show(ui::MessageType::Error,
                       duplicateNumberMessage(dm_.dbctrl.asString(QStringLiteral("Cshpno")).trimmed()), ui::Button::Ok);
        return false;
    }
    // The system, shipper and defaults records are stored together or not at all.
    const bool posted = runSetupCommand(messages_, {&dm_.dbsys, &dm_.dbctrl, &dm_.dbDft}, [this] {
        // The one call posts all three, so they are stored together or not at all.
        tables::postPendingTogether(dm_.AdsConnection1, {&dm_.dbsys, &dm_.dbctrl, &dm_.dbDft});
    });
    // A failed post has already shown its message in runSetupCommand.
    if (!posted) return false;
    if (problem == NumberProblem::Blank) {
        messages_.show(ui::MessageType::Error, blankNumberMessage(), ui::Button::Ok);
        return false;
    }
    // The main window shows the shipper only once its number is accepted: a shipper without a
    // valid number would be given a new bill under that number.
    if (afterPost) afterPost();
    return true;
}

ShipperRules::DeleteCommand ShipperRules::deleteCommand(const QString& deleteDisabled) {
    // A yes value disables the command and changes its caption; any other value enables it.
    if (common::isYes(deleteDisabled)) return {QStringLiteral("&Delete Record - Disabled"), false};
    return {QStringLiteral("&Delete Record"), true};
}

bool ShipperRules::deleteShipper(const std::function<void(DeleteStage)>& progress,
                                 const std::function<void()>& started) {
    // Any answer but Yes returns false with nothing changed.
    if (messages_.show(ui::MessageType::Error, kDeleteQuestion, ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return false;
    // Runs before the delete starts, so a waiting window can appear first.
    if (started) started();
    try {
        deleteShipperRecords(progress);
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error,
                       QStringLiteral("The shipper could not be deleted; it and its bills are unchanged.\n%1")
                           .arg(QString::fromUtf8(e.what())),
                       ui::Button::Ok);
        return false;
    }
    return true;
}

void ShipperRules::deleteShipperRecords(const std::function<void(DeleteStage)>& progress) {
    tables::Dataset& ctrl = dm_.dbctrl;
    // The number read after the cancel is that of the record the dataset now shows.
    if (ctrl.state() == tables::Dataset::State::Insert) {
        ctrl.cancel();  // a new shipper never posted has no bills
        state_.CurrentShipperNo = ctrl.asString(QStringLiteral("Cshpno"));
        return;
    }
    // An empty shipper table leaves nothing to delete.
    if (ctrl.isEmpty()) return;
    // Pending changes are dropped first, so the number read next is the stored one and not a typed
    // change.
    ctrl.cancel();
    for (tables::Dataset* ds : {&dm_.dbbold, &dm_.dbbolh})
        if (ds->isOpen()) ds->cancel();
    const QString number = ctrl.asString(QStringLiteral("Cshpno"));
    state_.CurrentShipperNo = number;

    // Bill lines go first, then the bills, then the shipper row. The number is bound as a
    // parameter and never pasted into the SQL.
    tables::Query lines(dm_.AdsConnection1, QStringLiteral("DELETE FROM bold WHERE \"DShipperNo\" = :shipper"));
    tables::Query bills(dm_.AdsConnection1, QStringLiteral("DELETE FROM bolh WHERE \"HShipperNo\" = :shipper"));
    lines.setParam("shipper", number);
    bills.setParam("shipper", number);
    {
        // Only open bill datasets join the unit of work with the shipper dataset, while all three
        // tables are always named.
        QList<tables::Dataset*> touched{&ctrl};
        for (tables::Dataset* ds : {&dm_.dbbolh, &dm_.dbbold})
            if (ds->isOpen()) touched << ds;
        tables::UnitOfWork work(dm_.AdsConnection1, {QStringLiteral("BOLD"), QStringLiteral("BOLH"), ctrl.tableName()},
                                touched);
        lines.execSql();
        if (progress) progress(DeleteStage::LinesDeleted);
        bills.execSql();
        if (progress) progress(DeleteStage::BillsDeleted);
        ctrl.deleteRecord();
        // Reached only when all three steps succeed; an exception before it leaves the unit
        // uncommitted.
        work.commit();
    }
    // Open bill datasets are refreshed so they stop showing the deleted rows.
    for (tables::Dataset* ds : {&dm_.dbbolh, &dm_.dbbold})
        if (ds->isOpen()) ds->refresh();
    // The current shipper becomes the record the dataset moved to after the delete, or empty when
    // no shipper is left.
    state_.CurrentShipperNo = ctrl.isEmpty() ? QString() : ctrl.asString(QStringLiteral("Cshpno"));
}

bool ShipperRules::postShipper() {
    // Only the shipper record is passed. A failed post cancels it only when the table refused the
    // record for good, because a pending edit was already in edit before the step.
    return runSetupCommand(messages_, {&dm_.dbctrl}, [this] { dm_.dbctrl.postPending(); });
}

bool ShipperRules::setLogo(const QByteArray& bytes) {
    tables::Dataset& ctrl = dm_.dbctrl;
    // With no shipper to hold a logo, the call returns false without a message.
    if (!ctrl.isOpen() || ctrl.isEmpty()) return false;
    return runSetupCommand(messages_, {&ctrl}, [&] {
        // An edit started here counts as put into edit by the command, so a failure cancels it and
        // the stored logo shows again.
        if (!ctrl.isEditing()) ctrl.edit();
        // Empty bytes are stored as a null value, which removes the logo.
        ctrl.setValue(QStringLiteral("CoLogo"), bytes.isEmpty() ? QVariant() : QVariant(bytes));
        ctrl.post();
    });
}

bool ShipperRules::loadLogo(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // A missing file, an unreadable file, an empty file and bytes QImage cannot decode all give
    // the same message.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        messages_.show(ui::MessageType::Error, kLogoNotReadable, ui::Button::Ok);
        return false;
    }
    return setLogo(bytes);
}

bool ShipperRules::copyThirdParty(const QString& id) {
    // Pending shipper edits are posted first; if that fails, nothing is copied.
    if (!postShipper()) return false;
    tables::Dataset& party = dm_.dbThirdParty;
    // Copies only while the third-party dataset stands on the record whose ID equals `id`.
    if (id.isEmpty() || !party.isOpen() || party.asString(QStringLiteral("j3id")) != id) return false;
    tables::Dataset& ctrl = dm_.dbctrl;
    return runSetupCommand(messages_, {&ctrl}, [&] {
        // Only a browsing record is put into edit; a record already inserting or editing takes the
        // fields as it is.
        if (ctrl.state() == tables::Dataset::State::Browse) ctrl.edit();
        ctrl.setValue(QStringLiteral("cdftBillToCD"), party.asString(QStringLiteral("j3id")));
        ctrl.setValue(QStringLiteral("cdftBillToName"), party.asString(QStringLiteral("j3name")));
        for (int i = 1; i <= 3; ++i)
            ctrl.setValue(QStringLiteral("cdftBillToAdd%1").arg(i), party.asString(QStringLiteral("j3add%1").arg(i)));
        ctrl.post();
    });
}

bool ShipperRules::findAndCopyThirdParty(const QString& typed) {
    if (!postShipper()) return false;
    // For example, " ab1 " is searched as "AB1".
    const QString id = typed.trimmed().toUpper();
    if (id.isEmpty() || !dm_.dbThirdParty.isOpen()) return false;
    // copyThirdParty then reads the third party's current record and copies it only if its ID
    // equals the searched one.
    if (!dm_.dbThirdParty.findKey({id})) return false;
    return copyThirdParty(id);
}

}  // namespace ladex
