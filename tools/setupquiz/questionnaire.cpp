/*
 * Holds the four questionnaire datasets on one shared connection and carries out each decision the
 * window asks of it. openData checks and connects the folder, then opens the tables in a fixed
 * order. The page and display looks are worked out from the page number and the current record
 * values. Box and list events run the shared switch rules against the shipper and system records
 * through RecordValues, then post whichever record those rules changed. finish posts all four
 * records together and closes them. Steps that may throw go through run, which turns a
 * std::exception into an error message and a false result.
 */
#include "questionnaire.h"

#include "common/codes.h"
#include "common/labelstocks.h"
#include "common/switchrules.h"
#include "common/tablelayouts.h"
#include "platform/system/launcher.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <exception>

namespace setupquiz {

namespace {

using tables::Dataset;
namespace ship = common::shipflag;
namespace sysf = common::sysflag;

namespace switches = common::switches;

constexpr QLatin1StringView kLabelStock = common::field::kLabelStock;
constexpr QLatin1StringView kDotHazCaption{"yDOTHazLabel"};
constexpr QLatin1StringView kLogo{"CoLogo"};

// The label stocks whose batch printing can print labels of their own on the way.
constexpr QLatin1StringView kBarCodeStock = common::labelstock::kBarCode4x6;
constexpr QLatin1StringView kThermalStock = common::labelstock::kThermal4x3;

// Field names are matched without regard to case, so a declared field matches a shared constant
// whatever its case.
bool is(const QString& field, QLatin1StringView name) {
    return field.compare(name, Qt::CaseInsensitive) == 0;
}

// Calls edit only when the dataset is not already editing, so several writes in one step share one
// edit.
void ensureEdit(Dataset& ds) {
    if (!ds.isEditing()) ds.edit();
}

// A record's fields as the shared switch rules read and write them, noting each field whose value
// a rule changed.
class RecordValues : public switches::SwitchValues {
public:
    // Keeps a reference to the dataset, so it must not outlive it; the callers below create it as
    // a local for one event.
    explicit RecordValues(Dataset& ds) : ds_(ds) {}
    QVariant value(const QString& field) const override { return ds_.value(field); }
    void setValue(const QString& field, const QVariant& value) override {
        // Writing the value that is already stored is skipped. The record is then not put into
        // edit and the field is not listed in written, so callers post only records a rule
        // actually changed.
        if (ds_.value(field) == value) return;
        ensureEdit(ds_);
        ds_.setValue(field, value);
        // A field changed twice is listed twice; callers only test whether the list is empty.
        written << field;
    }
    QStringList written;

private:
    Dataset& ds_;
};

}  // namespace

// AdsConnection1 is declared before the datasets in the class, so it is constructed before they
// are bound to it.
Questionnaire::Questionnaire(ui::MessageService& messages, sys::Launcher& launcher)
    : dbctrl(AdsConnection1, QStringLiteral("CTRL")),
      dblbls(AdsConnection1, QStringLiteral("lbls")),
      dbsys(AdsConnection1, QStringLiteral("sys")),
      dbdft(AdsConnection1, QStringLiteral("DFT")),
      messages_(messages),
      launcher_(launcher) {
    // Each dataset gets its table's field layout, looked up by table name, before any table is
    // opened.
    for (Dataset* ds : {&dbctrl, &dblbls, &dbsys, &dbdft}) ds->setFields(common::tableLayout(ds->tableName()).fields);
}

// Closes the tables and the connection without posting first.
Questionnaire::~Questionnaire() {
    closeTables();
}

// Any case of the four table names finds its dataset; an unknown or empty name gives nullptr.
Dataset* Questionnaire::dataset(QLatin1StringView name) {
    for (Dataset* ds : {&dbctrl, &dblbls, &dbsys, &dbdft})
        if (ds->tableName().compare(name, Qt::CaseInsensitive) == 0) return ds;
    return nullptr;
}

// Only std::exception is caught; the message shows e.what() read as UTF-8, and any other exception
// passes through.
bool Questionnaire::run(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return false;
    }
}

bool Questionnaire::openData(const QString& folderSetting) {
    // A setting of only spaces trims to empty and gets the blank-folder message.
    const QString folder = folderSetting.trimmed();
    if (folder.isEmpty()) {
        messages_.show(ui::MessageType::Error, QString::fromLatin1(kBlankFolder), ui::Button::Ok);
        return false;
    }
    bool located = false;
    // When the folder does not exist, connect is not tried and located stays false.
    if (QDir(folder).exists()) {
        try {
            AdsConnection1.connect(folder);
            // Connecting alone is not enough; the folder counts only when the control table is
            // found in it.
            located = AdsConnection1.tableExists(QStringLiteral("ctrl"));
        } catch (const tables::TableError&) {
            located = false;  // a folder the program cannot reach is reported as one without files
        }
    }
    if (!located) {
        // Disconnects even when connect was never called, so the connection is left closed on
        // every failure.
        AdsConnection1.disconnect();
        messages_.show(ui::MessageType::Error, QString::fromLatin1(kNoTables), ui::Button::Ok);
        return false;
    }

    struct Opening {
        Dataset* dataset;
        const char* name;  // as the message names the file
    };
    // The names are only for the message. A failing sys table, for example, shows "E10990 - Error
    // opening Sys File - Contact Support."
    const Opening order[] = {{&dbctrl, "Ctrl"}, {&dblbls, "lbls"}, {&dbsys, "Sys"}, {&dbdft, "Dft"}};
    bool all = true;
    // A failure does not stop the loop. If lbls fails, its message is shown and sys and dft are
    // still opened, then closed again below.
    for (const Opening& o : order) {
        try {
            o.dataset->open();
            o.dataset->first();
        } catch (const std::exception&) {
            o.dataset->close();
            messages_.show(
                ui::MessageType::Error,
                QStringLiteral("E10990 - Error opening %1 File - Contact Support.").arg(QLatin1String(o.name)),
                ui::Button::Ok);
            all = false;
        }
    }
    // When any table failed, every table and the connection are closed, so the caller never keeps
    // a partly open set.
    if (!all) closeTables();
    return all;
}

// Pages count from 1. Page 1 or lower shows only Next, and kFinishedPage or higher shows Back and
// Exit. Any other page focuses its first field from entry page - 1: page 2 gives "eshipper", and
// page 6 (display options) gives an empty focus.
Questionnaire::PageLook Questionnaire::pageLook(int page) {
    PageLook look;
    if (page <= 1) {
        look.next = true;
        look.focus = QStringLiteral("btnNext");
    } else if (page >= kFinishedPage) {
        look.back = true;
        look.exit = true;
        look.focus = QStringLiteral("btnExit");
    } else {
        look.back = true;
        look.next = true;
        look.focus = QString::fromLatin1(questionnairePages().at(page - 1).firstField);
    }
    return look;
}

QString Questionnaire::dotHazCaption() const {
    // Empty when the labels table is not open, so the caption then falls back to its prefix alone.
    return dblbls.isOpen() ? dblbls.asString(kDotHazCaption) : QString();
}

Questionnaire::DisplayLook Questionnaire::displayLook() const {
    DisplayLook look;
    // The stock is trimmed so that a padded stored code still matches the two stock constants.
    const QString stock = dbctrl.isOpen() ? dbctrl.asString(kLabelStock).trimmed() : QString();
    // The 4x3 caption is chosen only for the thermal stock. Every other stock gets the 4x6
    // caption, even when the box is hidden.
    look.batchLabelsShown = stock == kBarCodeStock || stock == kThermalStock;
    look.batchLabelsCaption =
        QString::fromLatin1(stock == kThermalStock ? caption::kBatchLabels4x3 : caption::kBatchLabels4x6);
    const bool preprinted = dbsys.isOpen() && common::isYes(dbsys.asString(sysf::kPreprintedForms));
    // Unit options are hidden only when pre-printed forms is Yes; a closed system table counts as
    // No, so they are shown.
    look.unitOptionsShown = !preprinted;
    const bool canadian = dbsys.isOpen() && common::isYes(dbsys.asString(sysf::kCanadianDangerousGoods));
    look.hazmatCaption = QString::fromLatin1(canadian ? caption::kDangerousGoodsMark : caption::kHazmatMark);
    look.dotRegCaption = QString::fromLatin1(caption::kDotRegPrefix) + dotHazCaption();
    return look;
}

// The record is put back into edit so that later clicks can keep writing to it. If the post
// throws, run reports it and edit is not called.
void Questionnaire::postAndEdit(Dataset& ds) {
    run([&ds] {
        ds.postPending();
        ds.edit();
    });
}

void Questionnaire::boxClicked(const ui::ControlDecl& box, bool ticked) {
    const Dataset* record = dataset(QLatin1StringView(box.dataset));
    // Only check boxes on the shipper or system record go on. An unknown dataset name gives
    // nullptr and returns here too.
    if (box.kind != ui::ControlKind::Check || (record != &dbctrl && record != &dbsys)) return;
    // Both records are passed because a rule set off by one box may write switches in either
    // record.
    RecordValues shipper(dbctrl), system(dbsys);
    switches::Outcome outcome;
    // When a rule throws, its message is shown and nothing is posted.
    if (!run([&] { outcome = switches::boxClicked(QString::fromLatin1(box.field), ticked, shipper, system); })) return;
    // An error in the outcome is shown, but any switches the rules did write are still posted
    // below.
    if (!outcome.error.isEmpty()) messages_.show(ui::MessageType::Error, outcome.error, ui::Button::Ok);
    // Switches that came along with the box: their record is posted and put back into edit.
    if (!shipper.written.isEmpty()) postAndEdit(dbctrl);
    if (!system.written.isEmpty()) postAndEdit(dbsys);
    // The password-security box posts the system record at once, even when no other switch
    // changed, and does not put it back into edit.
    if (is(QString::fromLatin1(box.field), sysf::kPasswordSecurity)) run([this] { dbsys.postPending(); });
}

void Questionnaire::listChosen(const ui::ControlDecl& list) {
    // Only the pre-printed-forms list of the system record is acted on; every other list returns
    // here.
    if (list.kind != ui::ControlKind::LinkedList || dataset(QLatin1StringView(list.dataset)) != &dbsys ||
        !is(QString::fromLatin1(list.field), sysf::kPreprintedForms))
        return;
    // Product IDs that were ticked before pre-printed forms were chosen are refused as well.
    RecordValues system(dbsys);
    run([&] {
        // When the rules no longer allow product IDs and the box is ticked, it is cleared through
        // RecordValues, which puts the system record into edit. The refusal is then shown; nothing
        // is posted here.
        if (!switches::productIdsAllowed(system) && dbsys.asBool(sysf::kProductIds)) {
            system.setValue(sysf::kProductIds, false);
            messages_.show(ui::MessageType::Error, QString(switches::kProductIdsRefused), ui::Button::Ok);
        }
    });
}

bool Questionnaire::loadLogo(const QString& file) {
    QFile in(file);
    QByteArray bytes;
    // A file that cannot be opened leaves bytes empty and gets the same message as a file that is
    // not a picture.
    if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    // The bytes are decoded only as a check; what is stored is the file's raw bytes, not the
    // decoded image.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
        messages_.show(ui::MessageType::Warning, QString::fromLatin1(kNotAPicture).arg(QDir::toNativeSeparators(file)),
                       ui::Button::Ok);
        return false;
    }
    // False also when putting the record into edit or writing the field throws.
    return run([&] {
        ensureEdit(dbctrl);
        dbctrl.setValue(kLogo, bytes);
    });
}

void Questionnaire::deleteLogo() {
    run([this] {
        ensureEdit(dbctrl);
        // A null QVariant clears the logo field.
        dbctrl.setValue(kLogo, QVariant());
    });
}

bool Questionnaire::finish(bool runProgram) {
    // The answers of every page are stored together or not at all.
    if (!run([this] { tables::postPendingTogether(AdsConnection1, {&dbctrl, &dbdft, &dblbls, &dbsys}); })) return false;
    // The tables are closed only after the post succeeded; a failed post returned false above with
    // them still open.
    closeTables();
    if (runProgram) {
        QString error;
        // A failed start is only reported as information. finish still returns true, since the
        // answers are already stored.
        if (!launcher_.start(QStringLiteral("ladex"), {}, &error))
            messages_.show(ui::MessageType::Information, QStringLiteral("ladex could not be started: %1").arg(error),
                           ui::Button::Ok);
    }
    return true;
}

void Questionnaire::closeTables() {
    // Closes in the reverse of the opening order, then drops the connection.
    for (Dataset* ds : {&dbdft, &dbsys, &dblbls, &dbctrl}) ds->close();
    AdsConnection1.disconnect();
}

}  // namespace setupquiz
