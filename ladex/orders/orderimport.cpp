/*
 * Turns the rows of the IMPBOL import file into bills of lading. importFile reads a file into a
 * staging table in a temporary folder, drops the empty rows and copies the rest into IMPBOL, and
 * upperCasePass then capitalises chosen fields in place. createAll makes one bill per sales order,
 * each inside its own unit of work that takes the next number, writes the lines and the header and
 * deletes the order's rows. loadOrder makes one bill for a chosen order in the loader's numbering
 * way and keeps its rows. Runs write through the private Work cursors and refresh the data
 * module's datasets only afterwards; emptyImportFile clears IMPBOL under exclusive use.
 */
#include "ladex/orders/orderimport.h"

#include "common/codes.h"
#include "common/tablelayouts.h"
#include "common/uppercasetexts.h"
#include "ladex/orders/orderfill.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/exchange/importer.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

#include <QHash>
#include <QTemporaryDir>

#include <exception>
#include <memory>

namespace ladex {

using tables::Dataset;

const QString OrderImport::kKeyedNumbers = QStringLiteral(
    "The bill numbers of this shipper are keyed in, so no bills were made from the imported orders.\n"
    "The orders stay in the import file: load each one with \"Load Sales Orders\" (F6).");
const QString OrderImport::kNoBillMade = QStringLiteral("No bill was made: the order stays in the import file.");
const QString OrderImport::kUnknownShipper = QStringLiteral(
    "These orders name a shipper that is not on file, so no bill was made from them; they stay in the "
    "import file:\n%1");
const QString OrderImport::kCannotEmpty =
    QStringLiteral("ERROR - Cannot Empty file as it is in use on another workstation");
const QString OrderImport::kFileNotAdded =
    QStringLiteral("Nothing of the file was added to the import file, which stays as it was.\n%1");
const QString OrderImport::kNoOrder = QStringLiteral("Sales order %1 is not in the import file.");

namespace {

const QString kImpbol = QStringLiteral("IMPBOL");

// ImportInProgress is on for the run and off on every way out.
struct ImportRun {
    // Created at the start of createAll and loadOrder; its destructor clears the flag on every
    // early return and on a thrown exception.
    explicit ImportRun(ProgramState& s) : state(s) { state.ImportInProgress = true; }
    ~ImportRun() { state.ImportInProgress = false; }
    ProgramState& state;
};

bool hasRecord(const Dataset& ds) {
    // A bookmark of 0 is taken as no current record.
    return ds.isOpen() && ds.bookmark() != 0;
}

// A row is empty when no field holds a value: nulls are skipped, text must be empty, a logical
// false and any other field zero.
bool wholeRowEmpty(const Dataset& ds) {
    for (const tables::FieldDef& f : ds.fields()) {
        const QVariant v = ds.value(f.name);
        if (v.isNull()) continue;
        if (f.type == tables::FieldType::Char || f.type == tables::FieldType::Memo) {
            if (!v.toString().isEmpty()) return false;
        } else if (f.type == tables::FieldType::Logical) {
            if (v.toBool()) return false;
        } else if (v.toDouble() != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The cursors one run writes and reads through, apart from the screens' datasets.
class OrderImport::Work {
public:
    // Every cursor uses the data module's connection; the indexes chosen below are what setRange
    // in order and findKey in consignee and carrier search by.
    explicit Work(TDM& dm)
        : header(dm.AdsConnection1, QStringLiteral("BOLH")),
          lines(dm.AdsConnection1, QStringLiteral("BOLD")),
          rows(dm.AdsConnection1, kImpbol),
          consignees(dm.AdsConnection1, QStringLiteral("cons")),
          carriers(dm.AdsConnection1, QStringLiteral("CARR")),
          remove(dm.AdsConnection1, QStringLiteral("DELETE FROM impbol WHERE \"Sono\" = :sono")) {
        // A new header gets the data module's defaults, as every new bill does.
        QObject::connect(&header, &Dataset::newRecord, &dm, &TDM::dbbolNewRecord);
        header.setIndexName(QStringLiteral("HBOLNO"));
        rows.setIndexName(QStringLiteral("SONO"));
        consignees.setIndexName(QStringLiteral("BCONSID"));
        carriers.setIndexName(QStringLiteral("ACARRIER"));
        for (Dataset* ds : {&header, &lines, &rows, &consignees, &carriers}) ds->open();
    }

    Order order(const QString& sono) {
        Order o{sono, {}};
        // The SONO index limits the rows cursor to this order; the rows come in that index's
        // order, and an unknown number gives an empty list.
        rows.setRange({sono});
        for (bool more = rows.first(); more; more = rows.next()) o.rows << recordOf(rows);
        return o;
    }

    // The order's rows go in one statement of the running transaction.
    void removeRows(const QString& sono) {
        // The statement runs on the same connection as the unit of work that holds IMPBOL.
        remove.setParam(QStringLiteral("sono"), sono);
        remove.execSql();
    }

    std::optional<QVariantMap> consignee(const QString& id) {
        // findKey alone is not enough: a record it finds whose key field differs from the text
        // passed gives nullopt.
        if (consignees.findKey({id}) && consignees.asString(QStringLiteral("BConsID")) == id)
            return recordOf(consignees);
        return std::nullopt;
    }
    std::optional<QVariantMap> carrier(const QString& name) {
        if (carriers.findKey({name}) && carriers.asString(QStringLiteral("ACarrier")) == name)
            return recordOf(carriers);
        return std::nullopt;
    }

    // The order's lines under the bill, with their totals.
    OrderTotals writeLines(const Order& o, qint64 bolNo, const QString& shipperNo) {
        OrderTotals totals;
        for (const QVariantMap& row : o.rows) {
            const QVariantMap line = orderLine(row, bolNo, shipperNo);
            // Each line is appended and posted before the next; the totals add the line as built,
            // with its rounded values.
            lines.append();
            for (auto it = line.begin(); it != line.end(); ++it) lines.setValue(it.key(), it.value());
            lines.post();
            totals.add(line);
        }
        return totals;
    }

    Dataset header, lines, rows, consignees, carriers;
    tables::Query remove;
};

// Keeps references only; the data module, state, message service and numbers must outlive the
// import.
OrderImport::OrderImport(TDM& dm, ProgramState& state, ui::MessageService& messages, OrderNumbers& numbers)
    : dm_(dm), state_(state), messages_(messages), numbers_(numbers) {}

void OrderImport::postPendingEdits() {
    // Posts pending edits of the screens' system, bill and control datasets, so a run starts from
    // what is written before it takes those tables.
    dm_.dbsys.postPending();
    dm_.dbbolh.postPending();
    dm_.dbbold.postPending();
    dm_.dbctrl.postPending();
}

void OrderImport::refreshCounters() {
    // Only a dataset that is on a record and browsing is reread, so a screen in the middle of an
    // edit is not disturbed.
    for (Dataset* ds : {&dm_.dbctrl, &dm_.dbsys})
        if (hasRecord(*ds) && ds->state() == Dataset::State::Browse) ds->refresh();
}

QString OrderImport::shipperOf(const QVariantMap& firstRow) const {
    const QString own = firstRow.value(QStringLiteral("ShipperNo")).toString();
    // Example: a row with ShipperNo 7 gives 7; a row with an empty one gives the current shipper's
    // Cshpno.
    return own.isEmpty() ? dm_.dbctrl.asString(QStringLiteral("Cshpno")) : own;
}

bool OrderImport::shipperOnFile(const QString& shipperNo) {
    // Counts the control records of that shipper; any count above zero means it is on file.
    tables::Query q(dm_.AdsConnection1, QStringLiteral("SELECT count(*) FROM ctrl WHERE \"Cshpno\" = :shipper"));
    q.setParam(QStringLiteral("shipper"), shipperNo);
    q.open();
    const bool found = q.first() && q.value(0).toLongLong() > 0;
    q.close();
    return found;
}

void OrderImport::showBill(qint64 bolNo, const QString& shipperNo) {
    Dataset& h = dm_.dbbolh;
    // Does nothing while the bill dataset is closed or being edited; a bolNo of 0 refreshes
    // without moving.
    if (!h.isOpen() || h.state() != Dataset::State::Browse) return;
    h.refresh();
    if (bolNo > 0) h.findKey({bolNo, shipperNo});
}

// ---------------------------------------------------------------- the file

OrderImport::FileOutcome OrderImport::importFile(
    const std::function<std::optional<exchange::ImportResult>(tables::Dataset&)>& run) {
    FileOutcome outcome;
    // The file is read into a table of the import file's layout in a folder of this run's own,
    // so that a file that stops at a problem row leaves the import file as it was.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw tables::TableError(tables::TableError::Kind::Io, kImpbol,
                                 QStringLiteral("No folder for the file's rows: %1").arg(folder.errorString()));
    // The staging table has the layout of IMPBOL without its tags.
    tables::TableLayout layout = common::tableLayout(kImpbol);
    layout.tags.clear();
    tables::createTable(folder.path(), layout);
    tables::Database staging(folder.path());
    std::optional<exchange::ImportResult> result;
    {
        Dataset rows(staging, kImpbol);
        rows.open();
        // The callback fills the staging rows; nullopt means no import ran, and nothing is added
        // and no message is shown.
        result = run(rows);
        if (!result) return outcome;
        if (result->problem) {
            // A problem tied to a row (row above 0) shows its full text; otherwise only its reason
            // is shown.
            messages_.error(
                kFileNotAdded.arg(result->problem->row > 0 ? result->problem->text() : result->problem->reason));
            return outcome;
        }
        if (result->cancelled) {
            messages_.error(kFileNotAdded.arg(QStringLiteral("The import was stopped before the end of the file.")));
            return outcome;
        }
        // Rows with nothing in them are no order lines.
        QList<qint64> empty;
        for (bool more = rows.first(); more; more = rows.next()) {
            // Bookmarks are gathered first and deleted afterwards, so the deletions do not disturb
            // the scan; rowsAdded counts only the rows kept.
            if (wholeRowEmpty(rows))
                empty << rows.bookmark();
            else
                ++outcome.rowsAdded;
        }
        if (!empty.isEmpty()) {
            tables::UnitOfWork work(staging, {kImpbol}, {&rows});
            for (qint64 b : std::as_const(empty))
                if (rows.gotoBookmark(b)) rows.deleteRecord();
            work.commit();
        }
    }
    // Runs after the staging cursor's scope has closed; fields are matched by name into the live
    // IMPBOL.
    tables::copyContents(staging, kImpbol, dm_.AdsConnection1, kImpbol, tables::CopyMode::ByName);
    // Disconnects before the QTemporaryDir removes the folder when the function returns.
    staging.disconnect();
    outcome.added = true;
    // The screens' IMPBOL is refreshed only while it is browsing.
    if (dm_.dbimpbol.isOpen() && dm_.dbimpbol.state() == Dataset::State::Browse) dm_.dbimpbol.refresh();
    return outcome;
}

void OrderImport::upperCasePass() {
    // The item fields are included only when the shipper's auto-capitalise switch equals the yes
    // code.
    const bool items = dm_.dbctrl.asString(common::shipflag::kAutoCapitalize) == common::kYes;
    const QList<int> numbers = upperCaseFieldNumbers(items);
    {
        Dataset rows(dm_.AdsConnection1, kImpbol);
        rows.open();
        // Only text fields can change; the engine upper-cases a unit of 500 records in one write,
        // and of each record only the fields that change.
        QVector<tables::FieldHandle> fields;
        for (int n : numbers) {
            // The numbers count from 1, hence n - 1; at() needs IMPBOL to have at least 47 fields.
            const tables::FieldDef& f = rows.fields().at(n - 1);
            if (f.type == tables::FieldType::Char || f.type == tables::FieldType::Memo) fields << rows.field(f.name);
        }
        rows.changeTexts(fields, common::upperCaseText);
    }
    // The private cursor has closed by here; the screens' IMPBOL is opened when it is closed and,
    // while browsing, reread and set to its first row.
    Dataset& imp = dm_.dbimpbol;
    if (!imp.isOpen()) imp.open();
    if (imp.state() == Dataset::State::Browse) {
        imp.refresh();
        imp.first();
    }
}

// ---------------------------------------------------------------- every order

OrderImport::BatchOutcome OrderImport::createAll() {
    BatchOutcome outcome;
    qint64 shownBill = 0;
    QString shownShipper;
    {
        ImportRun running(state_);
        postPendingEdits();
        // The batch runs only when the keyed-numbers switch is exactly No and the system-wide
        // switch is Yes or No; an empty system-wide switch, for example, stops it with the keyed
        // message.
        const QString keyed = dm_.dbctrl.asString(common::shipflag::kKeyedNumbers);
        const QString systemWide = dm_.dbsys.asString(common::sysflag::kSystemWideNumbers);
        if (keyed != common::kNo || (systemWide != common::kNo && systemWide != common::kYes)) {
            outcome.keyedNumbers = true;
            messages_.information(kKeyedNumbers);
            return outcome;
        }

        // The order numbers are read from the first column of qryimpbol, and the query is closed
        // before any bill is made.
        QStringList orders;
        tables::Query& q = dm_.qryimpbol;
        q.close();
        q.open();
        for (bool more = q.first(); more; more = q.next()) orders << q.value(0).toString();
        q.close();

        Work w(dm_);
        // Caches the on-file test, so each distinct shipper costs one count query per run.
        QHash<QString, bool> onFile;
        // The current shipper, read once before the loop, decides which bill the window shows
        // afterwards.
        const QString current = dm_.dbctrl.asString(QStringLiteral("Cshpno"));
        try {
            for (const QString& sono : std::as_const(orders)) {
                if (sono.isEmpty()) continue;
                const Order o = w.order(sono);
                if (o.rows.isEmpty()) continue;
                const QVariantMap& first = o.rows.first();
                const QString shipper = shipperOf(first);
                if (!onFile.contains(shipper)) onFile.insert(shipper, shipperOnFile(shipper));
                // An order of an unknown shipper is only listed; its rows stay in IMPBOL.
                if (!onFile.value(shipper)) {
                    outcome.unknownShipper << sono;
                    continue;
                }
                QStringList held = numbers_.numberingTables();
                held << QStringLiteral("BOLD") << kImpbol;
                // One unit of work per order covers the numbering tables, BOLD and IMPBOL, with
                // the run's cursors and the control and system datasets; the number, lines, header
                // and row deletion are committed together.
                tables::UnitOfWork work(dm_.AdsConnection1, held,
                                        {&w.header, &w.lines, &w.rows, &dm_.dbctrl, &dm_.dbsys});
                // The number is taken for shipperOf(first), the same value orderFill puts in
                // HShipperNo.
                const qint64 n = numbers_.takeNextFor(shipper);
                OrderFillInputs in{first, recordOf(dm_.dbctrl), today(),
                                   [&w](const QString& id) { return w.consignee(id); },
                                   [&w](const QString& name) { return w.carrier(name); }};
                const QVariantMap fill = orderFill(in);
                const QString billShipper = fill.value(QStringLiteral("HShipperNo")).toString();
                const OrderTotals totals = w.writeLines(o, n, billShipper);
                // append raises newRecord, so the data module's defaults come first; HBOLNO and
                // then the fill overwrite them, and the totals are set last.
                w.header.append();
                w.header.setValue(QStringLiteral("HBOLNO"), n);
                for (auto it = fill.begin(); it != fill.end(); ++it) w.header.setValue(it.key(), it.value());
                w.header.setValue(QStringLiteral("HTotalPcs"), totals.pieces);
                w.header.setValue(QStringLiteral("HTotalWeight"), totals.weight);
                w.header.post();
                w.removeRows(sono);
                // The hook runs inside the unit of work, before the commit.
                if (hook_) hook_(sono, n);
                work.commit();
                outcome.bills << n;
                // Example: bills 101 for another shipper, 102 for the current one and 103 for
                // another: 101 is kept first, then 102, and 103 leaves 102 shown; with no bill of
                // the current shipper the first one stays.
                if (billShipper == current || shownBill == 0) {
                    shownBill = n;
                    shownShipper = billShipper;
                }
            }
            // Rows without a sales order make no bill and go with the run.
            tables::UnitOfWork work(dm_.AdsConnection1, {kImpbol}, {&w.rows});
            // The SONO range of the last order is cleared before the filter selects the rows with
            // an empty or null Sono; each is deleted from the first until none is left.
            w.rows.clearRange();
            w.rows.setFilter(QStringLiteral("\"Sono\" = '' OR \"Sono\" IS NULL"), {});
            while (w.rows.first()) w.rows.deleteRecord();
            work.commit();
        } catch (const std::exception& e) {
            // An exception stops the loop and skips the blank-row sweep; bills committed before it
            // stay in outcome.bills, and the failing order's unit of work is left without a
            // commit.
            outcome.failed = true;
            messages_.error(QString::fromUtf8(e.what()));
        }
    }
    // Reached after the scope has closed, so the flag is off and the private cursors are gone
    // before the screens' datasets are reread.
    refreshCounters();
    if (dm_.dbimpbol.isOpen() && dm_.dbimpbol.state() == Dataset::State::Browse) dm_.dbimpbol.refresh();
    // All unknown-shipper orders appear in one warning, joined by commas.
    if (!outcome.unknownShipper.isEmpty())
        messages_.show(ui::MessageType::Warning, kUnknownShipper.arg(outcome.unknownShipper.join(QStringLiteral(", "))),
                       ui::Button::Ok);
    // The main window stands on the last bill made (of the current shipper, where there is one),
    // with the batch lock back in force.
    if (shownBill) showBill(shownBill, shownShipper);
    return outcome;
}

// ---------------------------------------------------------------- one order

QString OrderImport::searchOrder(const QString& typed) {
    Dataset& imp = dm_.dbimpbol;
    if (!imp.isOpen()) imp.open();
    // Switches the screens' IMPBOL to the SONO index when another is active, ignoring the case of
    // the name.
    if (imp.indexName().compare(QLatin1String("SONO"), Qt::CaseInsensitive) != 0)
        imp.setIndexName(QStringLiteral("SONO"));
    imp.findNearest({typed});
    // An empty string when the search lands past the end or on no record; otherwise the Sono of
    // the record it reaches, which need not be the typed text.
    if (imp.eof() || !hasRecord(imp)) return {};
    return imp.asString(QStringLiteral("Sono"));
}

// Returns the new or keyed bill number, or 0 on every way that makes no bill; exceptions are not
// caught here.
qint64 OrderImport::loadOrder(const QString& sono) {
    qint64 n = 0;
    QString shipper;
    {
        ImportRun running(state_);
        postPendingEdits();
        Work w(dm_);
        const Order o = w.order(sono);
        // The rows are looked up before the empty number is tested, so both cases give the same
        // message.
        if (o.rows.isEmpty() || sono.isEmpty()) {
            messages_.error(kNoOrder.arg(sono));
            return 0;
        }
        const QVariantMap& first = o.rows.first();
        switch (numbers_.loaderWay()) {
            case OrderNumbers::Way::None:
                messages_.information(kNoBillMade);
                return 0;
            case OrderNumbers::Way::Counter: {
                shipper = shipperOf(first);
                if (!shipperOnFile(shipper)) {
                    messages_.show(ui::MessageType::Warning, kUnknownShipper.arg(sono), ui::Button::Ok);
                    return 0;
                }
                QStringList held = numbers_.numberingTables();
                // Unlike createAll, IMPBOL is not held and the order's rows are not deleted, so
                // the order stays in the import file.
                held << QStringLiteral("BOLD");
                tables::UnitOfWork work(dm_.AdsConnection1, held, {&w.header, &w.lines, &dm_.dbctrl, &dm_.dbsys});
                n = numbers_.takeNextFor(shipper);
                OrderFillInputs in{first, recordOf(dm_.dbctrl), today(),
                                   [&w](const QString& id) { return w.consignee(id); },
                                   [&w](const QString& name) { return w.carrier(name); }};
                const QVariantMap fill = orderFill(in);
                shipper = fill.value(QStringLiteral("HShipperNo")).toString();
                const OrderTotals totals = w.writeLines(o, n, shipper);
                w.header.append();
                w.header.setValue(QStringLiteral("HBOLNO"), n);
                // HShipperPer comes from dbflpw's USHIPPERPER when it has a record; orderFill sets
                // no such field, so the fill does not overwrite it.
                if (hasRecord(dm_.dbflpw)) {
                    const QString per = dm_.dbflpw.asString(QStringLiteral("USHIPPERPER"));
                    if (!per.isEmpty()) w.header.setValue(QStringLiteral("HShipperPer"), per);
                }
                for (auto it = fill.begin(); it != fill.end(); ++it) w.header.setValue(it.key(), it.value());
                w.header.setValue(QStringLiteral("HTotalPcs"), totals.pieces);
                w.header.setValue(QStringLiteral("HTotalWeight"), totals.weight);
                w.header.post();
                if (hook_) hook_(sono, n);
                work.commit();
                break;
            }
            case OrderNumbers::Way::Keyed: {
                // The form inserts the current shipper's bill with its own header; the order
                // gives its lines and totals only.
                n = numbers_.keyedBill();
                if (n == 0) {
                    messages_.information(kNoBillMade);
                    return 0;
                }
                shipper = dm_.dbctrl.asString(QStringLiteral("Cshpno"));
                tables::UnitOfWork work(dm_.AdsConnection1, {QStringLiteral("BOLH"), QStringLiteral("BOLD")},
                                        {&w.header, &w.lines});
                // The header cursor is reread before the search because the bill was inserted
                // after Work opened; a missing bill throws and leaves the unit of work without a
                // commit.
                w.header.refresh();
                if (!w.header.findKey({n, shipper}))
                    throw tables::TableError(tables::TableError::Kind::NotFound, QStringLiteral("BOLH"),
                                             QStringLiteral("Bill of Lading %1 is gone").arg(n));
                const OrderTotals totals = w.writeLines(o, n, shipper);
                w.header.edit();
                // The totals are set from this order's lines alone, replacing what the header
                // held.
                w.header.setValue(QStringLiteral("HTotalPcs"), totals.pieces);
                w.header.setValue(QStringLiteral("HTotalWeight"), totals.weight);
                w.header.post();
                if (hook_) hook_(sono, n);
                work.commit();
                break;
            }
        }
    }
    // Also runs after a keyed bill; showBill with the current shipper then moves the bill dataset
    // to it.
    refreshCounters();
    showBill(n, shipper);
    return n;
}

// ---------------------------------------------------------------- emptying

bool OrderImport::emptyImportFile() {
    Dataset& imp = dm_.dbimpbol;
    // The screens' dataset is posted and closed so that the exclusive open can succeed.
    imp.postPending();
    imp.close();
    bool emptied = false;
    try {
        tables::Table file(dm_.AdsConnection1, kImpbol);
        file.open(tables::ShareMode::Exclusive);
        file.empty();
        file.close();
        emptied = true;
    } catch (const tables::TableError&) {
        // Only a TableError is reported, as use on another workstation, and emptied stays false.
        messages_.error(kCannotEmpty);
    }
    // The screens' dataset is reopened shared whether or not the file was emptied.
    imp.setExclusive(false);
    imp.open();
    return emptied;
}

}  // namespace ladex
