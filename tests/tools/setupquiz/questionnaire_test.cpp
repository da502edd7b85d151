// The questionnaire's pages on a seeded data folder: what each box and list stores, how the
// display options page adapts itself, the rules that switches bring with them, the page shows,
// the number fields, the logo and Exit.
#include "ladex/startup/programstate.h"
#include "platform/system/launcher.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messageservice.h"
#include "tests/ladex/setup/otherworkstation.h"
#include "tests/platform/system/testsupport.h"
#include "tests/support/seededfolder.h"
#include "platform/ui/codelist.h"
#include "tools/setupquiz/picturedialog.h"
#include "tools/setupquiz/tfmmain.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <ostream>

namespace {

using setupquiz::Tfmmain;
using tables::Dataset;

// Stands in for process launching. It records each program it is asked to start and succeeds or
// fails according to works. On failure it fills in the error text, so tests can check how the form
// reports it.
class RecordingLauncher : public sys::Launcher {
public:
    bool start(const QString& program, const QStringList&, QString* error) override {
        started << program;
        // The error is written only when the caller passed somewhere to put it.
        if (!works && error) *error = QStringLiteral("/opt/bol/ladex does not exist");
        return works;
    }
    QStringList started;
    bool works = true;
};

// A field's value: "Y"/"N" and other text as text, logical switches as "True"/"False".
QString shown(const QVariant& v) {
    // A bool variant's toString() would give lower-case "true"/"false"; this capitalised form is
    // how the case tables below spell logical switches.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// Fixture that seeds a data folder, points the settings at it, and opens the questionnaire form on
// it with scripted messages, launcher and picture dialog. Every test starts on a shown form that
// did not end during startup.
class QuizForm : public testing_system::SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        ASSERT_TRUE(data.isValid());
        // The data folder is a subfolder of the temporary directory, so files a test makes there,
        // such as the logo bitmaps, sit beside the tables rather than among them.
        folder = data.filePath(QStringLiteral("bol"));
        QDir().mkpath(folder);
        {
            ladex::ProgramState state;
            ui::ScriptedMessageService quiet;
            ladex::TDM dm(state, quiet);
            testsupport::seedFolder(dm, folder);
            dm.disconnect();
        }
        // Settings and form are held by pointer so TearDown can destroy them in a fixed order
        // before the base fixture tears down.
        settings = std::make_unique<sys::Settings>();
        ASSERT_TRUE(settings->setValue(QStringLiteral("Databases/ladex"), folder));
        form = std::make_unique<Tfmmain>(*settings, messages, launcher, pictures);
        form->show();
        // A form that ended during startup has already given up; the joined messages show why.
        ASSERT_FALSE(form->ended()) << messages.texts().join(" | ").toStdString();
    }
    void TearDown() override {
        // The form goes first because it holds a reference to *settings; the settings go next, and
        // only then does the base fixture tear down.
        form.reset();
        settings.reset();
        SettingsFolderTest::TearDown();
    }

    // Maps a table name to the questionnaire's dataset for it. Any name other than CTRL, sys and
    // lbls falls through to dbdft, which is how the "DFT" list case reaches it.
    Dataset& record(const QString& table) {
        auto& q = form->questionnaire();
        if (table == QLatin1String("CTRL")) return q.dbctrl;
        if (table == QLatin1String("sys")) return q.dbsys;
        if (table == QLatin1String("lbls")) return q.dblbls;
        return q.dbdft;
    }
    // The value as the table file holds it, read through a connection of its own.
    QString stored(const QString& table, const QString& field) {
        // A Database of its own sees only what has been posted to the file, never the form's
        // unposted edit buffer. Tests use stored() beside record() to tell written from posted.
        tables::Database db(folder);
        Dataset ds(db, table);
        ds.open();
        // Only the first record is read.
        ds.first();
        return shown(ds.value(field));
    }
    void set(const QString& table, const QString& field, const QVariant& value) {
        Dataset& ds = record(table);
        // A dataset the form has left in Edit takes the value straight away; one in Browse is put
        // into Edit first. post() then writes it, so the form sees a posted change.
        if (ds.state() == Dataset::State::Browse) ds.edit();
        ds.setValue(field, value);
        ds.post();
    }
    // Tests count pages from 1, as the form's page numbers do; tab indexes count from 0.
    void goTo(int page) { form->PageControl1->setCurrentIndex(page - 1); }
    ui::DbCheckBox* box(const QString& caption) {
        // The search covers every check box of the form, not just the current page, so a box is
        // found whichever page is showing.
        for (auto* b : form->findChildren<ui::DbCheckBox*>())
            if (b->text() == caption) return b;
        ADD_FAILURE() << "no box " << caption.toStdString();
        return nullptr;
    }
    // The control that a caption on the page names.
    template <class W>
    W* captioned(const QString& caption) {
        // Only labels with a buddy of the requested type count, so a label with the same text but
        // no matching control is passed over.
        for (auto* label : form->findChildren<QLabel*>())
            if (label->text() == caption && label->buddy())
                if (auto* w = qobject_cast<W*>(label->buddy())) return w;
        ADD_FAILURE() << "nothing captioned " << caption.toStdString();
        return nullptr;
    }
    void choose(ui::CodeList* list, const QString& entry) {
        const int i = list->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        list->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice.
        // Emitting it by hand reaches the form's handler the way a real pick would.
        emit list->activated(i);
    }
    // Looks the control up by object name; the result is null when that control is not a
    // QLineEdit.
    QLineEdit* edit(const char* name) { return qobject_cast<QLineEdit*>(form->control(QLatin1String(name))); }

    QTemporaryDir data;
    QString folder;
    std::unique_ptr<sys::Settings> settings;
    ui::ScriptedMessageService messages;
    RecordingLauncher launcher;
    setupquiz::ScriptedPictureDialog pictures;
    std::unique_ptr<Tfmmain> form;
};

// ---------------------------------------------------------------- the options of pages 6 and 8

struct BoxCase {
    // ticked and unticked are the field's value after the box is ticked or cleared, spelled the
    // way shown() gives it: "Y"/"N" for text flags, "True"/"False" for logical ones.
    int page;
    const char* caption;
    const char* table;
    const char* field;
    const char* ticked;
    const char* unticked;
};

// Each row names a box by its caption on page 6 or page 8. The test below counts 37 rows for page
// 6 and 18 for page 8 and checks the form has the same number of boxes on each page, so a box
// added without a row fails.
const BoxCase kBoxes[] = {
    {6, "Display PRO Number", "CTRL", "CShowPro", "Y", "N"},
    {6, "Display SCAC Code", "CTRL", "CShowSCAC", "Y", "N"},
    {6, "Display Carrier Number", "CTRL", "CShowCarrierNo", "Y", "N"},
    {6, "Display Trailer Number", "CTRL", "CShowTrailer", "Y", "N"},
    {6, "Display Seal Number", "CTRL", "CShowSeal", "Y", "N"},
    {6, "Display Dept", "sys", "qflag17", "Y", "N"},
    {6, "Display COD Information", "CTRL", "CShowCOD", "Y", "N"},
    {6, "Display on Main screen - Registered Company:", "CTRL", "CShowDOTReg", "Y", "N"},
    {6, "Display Placards Req.", "CTRL", "CShowPlacards", "Y", "N"},
    {6, "Enable Section 7 Signature Entry", "CTRL", "CShowSec7Sig", "Y", "N"},
    {6, "Display Freight Charges", "CTRL", "CFlag08", "Y", "N"},
    {6, "Display UM - Detail Unit of Measure", "CTRL", "CShowUM", "Y", "N"},
    {6, "Use 2 Unit of Measure and Quantity fields.", "sys", "qflag13", "Y", "N"},
    {6, "Use Hazardous Material Check Mark", "sys", "qflag23", "Y", "N"},
    {6, "Display NMFC - Detail", "CTRL", "CShowNMFC", "Y", "N"},
    {6, "Display LOT#'s - Detail", "CTRL", "CFlag09", "Y", "N"},
    {6, "Display Total Quantity Field - Detail", "CTRL", "CFlag10", "Y", "N"},
    {6, "Display Consignee/Deliver to Contacts/Phones", "CTRL", "CShowFlag2", "Y", "N"},
    {6, "Display Email BOL Button", "sys", "qflag4", "Y", "N"},
    {6, "Display Print 2 PDF Button", "CTRL", "CShowPDF", "Y", "N"},
    {6, "Print SCAC and BOL# Bar Codes on Bill - No Logo", "CTRL", "CFlag05", "Y", "N"},
    {6, "Print PRO# Bar Codes on Bill - No Logo/BOL#", "CTRL", "CFlag06", "Y", "N"},
    {6, "Print Our Order# on Shipping labels/Not Cust. Order#.", "sys", "qflag3", "Y", "N"},
    {6, "Auto Print 4x6 Labels during Batch Print", "sys", "qflag8", "Y", "N"},
    {6, "Print From Address on Shipping Labels", "sys", "qflag38", "True", "False"},
    {6, "Print PRO# Bar Code on Labels", "sys", "qflag9", "Y", "N"},
    {6, "Print PRO# on Labels", "sys", "qflag6", "Y", "N"},
    {6, "Display Skid Counts on 5165 Labels", "CTRL", "CFlag07", "Y", "N"},
    {6, "Display Piece Counts on Labels", "CTRL", "cShowLblPieces", "Y", "N"},
    {6, "Display Carrier Name on Labels", "CTRL", "cShowLblCarrier", "Y", "N"},
    {6, "BOLD Weight Total field on BOL Printout", "sys", "qflag32", "True", "False"},
    {6, "BOLD Weight Detail field on BOL Printout", "sys", "qflag31", "True", "False"},
    {6, "BOLD QTY Total field on BOL Printout", "sys", "qflag30", "True", "False"},
    {6, "BOLD QTY Detail field on BOL Printout", "sys", "qflag29", "True", "False"},
    {6, "Print Detail Line Separator on form.", "CTRL", "CShowFlag3", "Y", "N"},
    {6, "Auto Print Terms and Conditions w/each BOL", "CTRL", "CFlag01", "Y", "N"},
    {6, "Auto Capitalize Desc/Items", "CTRL", "CShowFlag1", "Y", "N"},
    {8, "Disable BOL Delete function.", "CTRL", "CFlag03", "Y", "N"},
    {8, "Disable the Printed BOL lock.", "sys", "qflag26", "True", "False"},
    {8, "Allow User Level Status to Reset Printed BOL Status", "sys", "qflag36", "True", "False"},
    {8, "Use Product ID on Search instead of Description", "CTRL", "CFlag02", "Y", "N"},
    {8, "Use Product ID's in Bill Entry and Printing", "sys", "qflag34", "True", "False"},
    {8, "Use Consignee ID on Search instead of Cons Name", "CTRL", "CFlag04", "Y", "N"},
    {8, "Reverse the standard printing of Consignee and Deliver to addresses on BOL form.", "sys", "qflag33", "True",
     "False"},
    {8, "Use MAPI email instead of BOL system default?", "sys", "qflag27", "True", "False"},
    {8, "Use Outlook Mail?", "sys", "qflag12", "Y", "N"},
    {8, "Use SSL Auth to send emails.", "sys", "qflag43", "True", "False"},
    {8, "Loop twice on Email Command", "sys", "qflag41", "True", "False"},
    {8, "Allow Sales Order file import and selection/load.", "sys", "qflag28", "True", "False"},
    {8, "Unlock Link between Deliver To's and Consignees", "sys", "qflag35", "True", "False"},
    {8, "Display Deliver To, if Different fields.", "sys", "qflag39", "True", "False"},
    {8, "Add Quoted Amt and Handling Charges to program.", "sys", "qflag11", "Y", "N"},
    {8, "Do not include \"PLT\" UM in Total Pcs column.", "sys", "qflag40", "True", "False"},
    {8, "Canadian Dangerous Goods Usage", "sys", "qflag10", "Y", "N"},
    {8, "Use Password Security for Users", "sys", "qflag37", "True", "False"},
};

TEST_F(QuizForm, EveryBoxOfTheOptionPagesStoresItsValueTickedAndUnticked) {
    int page6 = 0, page8 = 0;
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.caption);
        (c.page == 6 ? page6 : page8) += 1;
        goTo(c.page);
        ui::DbCheckBox* b = box(QString::fromLatin1(c.caption));
        ASSERT_NE(b, nullptr);
        // The box found by caption must lie on the page the row names, not just anywhere on the
        // form.
        EXPECT_TRUE(form->PageControl1->currentWidget()->isAncestorOf(b));
        // Clearing a box that starts ticked first means the next click always ticks it, whatever
        // value the seeded folder had.
        if (b->isChecked()) b->click();
        b->click();
        EXPECT_TRUE(b->isChecked());
        EXPECT_EQ(shown(record(c.table).value(c.field)), QString::fromLatin1(c.ticked));
        b->click();
        EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(shown(record(c.table).value(c.field)), QString::fromLatin1(c.unticked));
    }
    // Every box of the two pages is in the table.
    EXPECT_EQ(page6, 37);
    EXPECT_EQ(page8, 18);
    int boxes6 = 0, boxes8 = 0;
    for (auto* b : form->findChildren<ui::DbCheckBox*>()) {
        // Tab index 5 is page 6 and index 7 is page 8.
        if (form->PageControl1->widget(5)->isAncestorOf(b)) ++boxes6;
        if (form->PageControl1->widget(7)->isAncestorOf(b)) ++boxes8;
    }
    EXPECT_EQ(boxes6, 37);
    EXPECT_EQ(boxes8, 18);
    // No box of either page may raise a message, whether ticked or cleared, starting from the
    // seeded values.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
}

struct ListCase {
    int page;
    const char* caption;
    const char* table;
    const char* field;
    // Each pair is an entry's text and the code the field stores for it. The count check below,
    // together with choosing each entry, means the list offers these entries and no others.
    QVector<std::pair<const char*, const char*>> entries;  // shown, stored
};

TEST_F(QuizForm, EveryListStoresTheCodeOfItsEntriesAndOffersNothingElse) {
    // The CTRL table's lists on page 3 store short codes that differ from the text shown; the page
    // 8 Yes/No lists store "Y" or "N".
    const ListCase lists[] = {
        {3,
         "Shipping Label Type:",
         "CTRL",
         "CShipLabelType",
         {{"Laser 5168", "L"},
          {"Laser 5163", "0"},
          {"Laser 5164", "6"},
          {"Laser 5165", "1"},
          {"Laser 5526", "2"},
          {"Bar Code", "B"},
          {"5163 Custom", "C"},
          {"3x5 Dot Matrix", "D"},
          {"4x3 Thermal Labels", "4"}}},
        {3,
         "Dft. Prepaid/Coll/3rd:",
         "CTRL",
         "CDftPrepaid",
         {{"PREPAID", "PREPAID"},
          {"COLLECT", "COLLECT"},
          {"3RD PARTY", "3RD PARTY"},
          {"CANCELLED", "CANCELLED"},
          {"VOID", "VOID"},
          {"PRPAID/ADD", "PRPAID/ADD"},
          {"N/A", "N/A"}}},
        {3, "Printed Weight Desc:", "DFT", "vweightdesc", {{"KG", "KG"}, {"LBS", "LBS"}}},
        {8, "Use Pre-Printed Forms - Using a Dot-Matrix Printer:", "sys", "qprtondot", {{"Yes", "Y"}, {"No", "N"}}},
        {8, "Use Blank Paper Forms - Using a Dot-Matrix Printer:", "sys", "qflag1", {{"Yes", "Y"}, {"No", "N"}}},
        {8, "Remove Box Shading - Recommended for Inkjet Printers:", "sys", "qflag2", {{"Yes", "Y"}, {"No", "N"}}},
        {8, "Create BOL#'s using a System Wide Numbering scheme:", "sys", "qusysbolno", {{"Yes", "Y"}, {"No", "N"}}},
        {8,
         "Printed BOL# will be from:",
         "CTRL",
         "CShowBOLNo",
         {{"2 - Our Order No.", "2"},
          {"3 - Cust Order No.", "3"},
          {"4 - Carrier No.", "4"},
          {"1 - BOL# (Default)", "1"}}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.caption);
        goTo(c.page);
        auto* list = captioned<ui::CodeList>(QString::fromLatin1(c.caption));
        ASSERT_NE(list, nullptr);
        // The list cannot be typed into, so only its own codes ever reach the field.
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(list->count(), c.entries.size());
        for (const auto& [entry, code] : c.entries) {
            choose(list, QString::fromLatin1(entry));
            EXPECT_EQ(shown(record(c.table).value(c.field)), QString::fromLatin1(code)) << entry;
        }
        // A stored code the list does not offer shows no entry.
        set(c.table, c.field, QStringLiteral("Z"));
        EXPECT_EQ(list->currentIndex(), -1);
    }
}

// ---------------------------------------------------------------- page 6 adapts itself

struct LookCase {
    // The expected look of page 6 for one combination of label stock code, pre-printed flag and
    // Canadian flag.
    const char* name;
    const char* stock;
    const char* preprinted;
    const char* canadian;
    bool batchShown;
    const char* batchCaption;
    bool unitsShown;
    const char* hazmatCaption;
};

// gtest calls this to name a parameter in failure output, instead of dumping its bytes.
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayPage : public QuizForm, public ::testing::WithParamInterface<LookCase> {};

// The three settings are written before page 6 is shown, because the page adapts itself when it
// shows. For example, PrePrintedAndCanadian (stock "B", pre-printed "Y", Canadian "Y") expects the
// 4x6 batch box, the unit boxes hidden, and the dangerous-goods caption.
TEST_P(DisplayPage, AdaptsToLabelStockPrePrintedFormsAndCanadianUse) {
    const LookCase& c = GetParam();
    set("CTRL", "CShipLabelType", c.stock);
    set("sys", "qprtondot", c.preprinted);
    set("sys", "qflag10", c.canadian);
    set("lbls", "yDOTHazLabel", "US DOT Reg No:");
    goTo(6);
    auto* batch = qobject_cast<QCheckBox*>(form->control("chkBatchLabels"));
    ASSERT_NE(batch, nullptr);
    // Only bar-code ("B") and thermal ("4") stock show the batch box, with 4x6 and 4x3 in its
    // caption respectively; laser stock hides it.
    EXPECT_EQ(batch->isVisible(), c.batchShown);
    if (c.batchShown) {
        EXPECT_EQ(batch->text(), QString::fromLatin1(c.batchCaption));
    }
    for (const char* units :
         {"Display UM - Detail Unit of Measure", "Use 2 Unit of Measure and Quantity fields.", c.hazmatCaption}) {
        ui::DbCheckBox* b = box(QString::fromLatin1(units));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isVisible(), c.unitsShown) << units;
    }
    EXPECT_NE(box(QStringLiteral("Display on Main screen - US DOT Reg No:")), nullptr);
}

// Each case is named after its name field, so failures read as, say,
// Cases/DisplayPage.AdaptsToLabelStockPrePrintedFormsAndCanadianUse/ThermalStock.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayPage,
    ::testing::Values(LookCase{"BarCodeStock", "B", "N", "N", true, "Auto Print 4x6 Labels during Batch Print", true,
                               "Use Hazardous Material Check Mark"},
                      LookCase{"ThermalStock", "4", "N", "N", true, "Auto Print 4x3 Labels during Batch Print", true,
                               "Use Hazardous Material Check Mark"},
                      LookCase{"LaserStock", "L", "N", "N", false, "", true, "Use Hazardous Material Check Mark"},
                      LookCase{"PrePrintedForms", "L", "Y", "N", false, "", false, "Use Hazardous Material Check Mark"},
                      LookCase{"CanadianUse", "L", "N", "Y", false, "", true, "Use Dangerous Goods Check Mark"},
                      LookCase{"PrePrintedAndCanadian", "B", "Y", "Y", true, "Auto Print 4x6 Labels during Batch Print",
                               false, "Use Dangerous Goods Check Mark"}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST_F(QuizForm, ChoosingBarCodeStockOnPage3MakesTheBatchLabelBoxAppearEachTimePage6Shows) {
    goTo(3);
    choose(captioned<ui::CodeList>(QStringLiteral("Shipping Label Type:")), QStringLiteral("Laser 5165"));
    goTo(6);
    // The same widget is kept across visits and only shown or hidden, so this one pointer is
    // checked on both visits.
    auto* batch = form->control("chkBatchLabels");
    EXPECT_FALSE(batch->isVisible());
    goTo(3);
    choose(captioned<ui::CodeList>(QStringLiteral("Shipping Label Type:")), QStringLiteral("Bar Code"));
    goTo(6);
    EXPECT_TRUE(batch->isVisible());
    // Page 6 was shown twice here, and the count confirms the page was worked out again on each
    // show rather than once.
    EXPECT_EQ(form->pageShows(6), 2);
}

TEST_F(QuizForm, Page4CaptionsTheRegistrationNumberWithTheScreenCaption) {
    set("lbls", "yDOTHazLabel", "Hazmat Reg #:");
    goTo(4);
    EXPECT_EQ(form->lblDOTHazRegNo->text(), QStringLiteral("Hazmat Reg #:"));
    // Renamed on page 7, the caption follows the next time page 4 shows.
    goTo(7);
    auto* renamed = edit("edspdothaz");
    // selectAll followed by typing replaces the label text. The caption on page 4 does not change
    // at once; it changes the next time page 4 shows.
    renamed->selectAll();
    QTest::keyClicks(renamed, "Carrier Reg:");
    goTo(4);
    EXPECT_EQ(form->lblDOTHazRegNo->text(), QStringLiteral("Carrier Reg:"));
}

// ---------------------------------------------------------------- the rules of the switches

struct Setting {
    const char* table;
    const char* field;
    // valueOf turns "True"/"False" into bools before they are written; any other text is written
    // as it stands.
    const char* value;  // "True"/"False" for logical switches
};

// A switch rule: the settings written first, then one box clicked or, on page 8, "Yes" chosen in
// one list, and the record values expected afterwards. Exactly one of clicked and chosen is set.
struct RuleCase {
    const char* name;
    QVector<Setting> before = {};
    const char* clicked = nullptr;  // a box clicked...
    const char* chosen = nullptr;   // ...or, on page 8, "Yes" chosen for this list
    QVector<Setting> after = {};
    // Compared both ways: the product-ID message must appear in refused cases and must not appear
    // in any other case.
    bool refused = false;  // the product-ID message
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchRules : public QuizForm, public ::testing::WithParamInterface<RuleCase> {};

QVariant valueOf(const Setting& s) {
    const QString v = QString::fromLatin1(s.value);
    // A logical field gets a bool, not the text "True", so set() writes the type such fields hold.
    if (v == QLatin1String("True")) return true;
    if (v == QLatin1String("False")) return false;
    return v;
}

TEST_P(SwitchRules, BringTheirSwitchesWithThem) {
    const RuleCase& c = GetParam();
    // The starting values are written and posted through the form's datasets before any page is
    // shown.
    for (const Setting& s : c.before) set(s.table, s.field, valueOf(s));
    if (c.clicked) {
        goTo(6);
        ui::DbCheckBox* b = box(QString::fromLatin1(c.clicked));
        if (!b) {
            goTo(8);
            b = box(QString::fromLatin1(c.clicked));
        }
        ASSERT_NE(b, nullptr);
        b->click();
    } else {
        goTo(8);
        // Choosing "Yes" in a page 8 list runs the same rules a click does; see the last case,
        // where turning pre-printed forms on also turns product IDs off.
        choose(captioned<ui::CodeList>(QString::fromLatin1(c.chosen)), QStringLiteral("Yes"));
    }
    for (const Setting& s : c.after)
        EXPECT_EQ(shown(record(s.table).value(s.field)), QString::fromLatin1(s.value)) << s.field;
    // Compared in both directions, so a rule that warns where it should not fails just as one that
    // stays silent does.
    EXPECT_EQ(messages.texts().contains(QStringLiteral(
                  "Sorry, you cannot print the Items on the Pre-Printed Bill forms, as the forms will not line up.")),
              c.refused);
    // What a box shows follows the record.
    for (auto* b : form->findChildren<ui::DbCheckBox*>()) EXPECT_EQ(b->isChecked(), b->ticks(b->link()->value()));
}

// For example, ProBarCodeOnLabelsAlsoClearsOurOrderNumber starts with qflag6 "N", qflag9 "N" and
// qflag3 "Y". Ticking the bar-code box sets qflag9, which brings qflag6 along, and that in turn
// clears qflag3. The refused cases leave qflag34 "False" and show the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchRules,
    ::testing::Values(RuleCase{.name = "ScacBarCodesTurnProBarCodesOff",
                               .before = {{"CTRL", "CFlag06", "Y"}, {"CTRL", "CFlag05", "N"}},
                               .clicked = "Print SCAC and BOL# Bar Codes on Bill - No Logo",
                               .after = {{"CTRL", "CFlag05", "Y"}, {"CTRL", "CFlag06", "N"}}},
                      RuleCase{.name = "ProBarCodesTurnScacBarCodesOff",
                               .before = {{"CTRL", "CFlag05", "Y"}, {"CTRL", "CFlag06", "N"}},
                               .clicked = "Print PRO# Bar Codes on Bill - No Logo/BOL#",
                               .after = {{"CTRL", "CFlag05", "N"}, {"CTRL", "CFlag06", "Y"}}},
                      RuleCase{.name = "NmfcTurnsLotsOff",
                               .before = {{"CTRL", "CFlag09", "Y"}, {"CTRL", "CShowNMFC", "N"}},
                               .clicked = "Display NMFC - Detail",
                               .after = {{"CTRL", "CShowNMFC", "Y"}, {"CTRL", "CFlag09", "N"}}},
                      RuleCase{.name = "LotsTurnNmfcOff",
                               .before = {{"CTRL", "CShowNMFC", "Y"}, {"CTRL", "CFlag09", "N"}},
                               .clicked = "Display LOT#'s - Detail",
                               .after = {{"CTRL", "CShowNMFC", "N"}, {"CTRL", "CFlag09", "Y"}}},
                      RuleCase{.name = "ProBarCodeOnLabelsBringsThePrintedPro",
                               .before = {{"sys", "qflag6", "N"}, {"sys", "qflag9", "N"}},
                               .clicked = "Print PRO# Bar Code on Labels",
                               .after = {{"sys", "qflag6", "Y"}, {"sys", "qflag9", "Y"}}},
                      RuleCase{.name = "NoPrintedProTakesTheBarCodeAlong",
                               .before = {{"sys", "qflag6", "Y"}, {"sys", "qflag9", "Y"}},
                               .clicked = "Print PRO# on Labels",
                               .after = {{"sys", "qflag6", "N"}, {"sys", "qflag9", "N"}}},
                      RuleCase{.name = "PrintedProOnLabelsClearsOurOrderNumber",
                               .before = {{"sys", "qflag6", "N"}, {"sys", "qflag3", "Y"}},
                               .clicked = "Print PRO# on Labels",
                               .after = {{"sys", "qflag6", "Y"}, {"sys", "qflag3", "N"}}},
                      RuleCase{.name = "ProBarCodeOnLabelsAlsoClearsOurOrderNumber",
                               .before = {{"sys", "qflag6", "N"}, {"sys", "qflag9", "N"}, {"sys", "qflag3", "Y"}},
                               .clicked = "Print PRO# Bar Code on Labels",
                               .after = {{"sys", "qflag6", "Y"}, {"sys", "qflag9", "Y"}, {"sys", "qflag3", "N"}}},
                      RuleCase{.name = "UnitOfMeasureOffTakesTheSecondUnitAlong",
                               .before = {{"CTRL", "CShowUM", "Y"}, {"sys", "qflag13", "Y"}},
                               .clicked = "Display UM - Detail Unit of Measure",
                               .after = {{"CTRL", "CShowUM", "N"}, {"sys", "qflag13", "N"}}},
                      RuleCase{.name = "ProductIdsRefusedWithPrePrintedForms",
                               .before = {{"sys", "qprtondot", "Y"}, {"sys", "qflag34", "False"}},
                               .clicked = "Use Product ID's in Bill Entry and Printing",
                               .after = {{"sys", "qflag34", "False"}},
                               .refused = true},
                      RuleCase{.name = "ProductIdsOnPlainPaper",
                               .before = {{"sys", "qprtondot", "N"}, {"sys", "qflag34", "False"}},
                               .clicked = "Use Product ID's in Bill Entry and Printing",
                               .after = {{"sys", "qflag34", "True"}}},
                      RuleCase{.name = "PrePrintedFormsAfterProductIdsTurnThemOff",
                               .before = {{"sys", "qprtondot", "N"}, {"sys", "qflag34", "True"}},
                               .chosen = "Use Pre-Printed Forms - Using a Dot-Matrix Printer:",
                               .after = {{"sys", "qprtondot", "Y"}, {"sys", "qflag34", "False"}},
                               .refused = true}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A rule that changes a second box posts both at once: a connection of its own sees both values in
// the file. The dataset is then back in Edit for the next answer.
TEST_F(QuizForm, CoupledBoxesPostAtOnceAndReturnToEdit) {
    set("CTRL", "CFlag09", "Y");
    set("CTRL", "CShowNMFC", "N");
    goTo(6);
    box(QStringLiteral("Display NMFC - Detail"))->click();
    EXPECT_EQ(stored("CTRL", "CShowNMFC"), QStringLiteral("Y"));
    EXPECT_EQ(stored("CTRL", "CFlag09"), QStringLiteral("N"));
    // After that post the dataset is put back into Edit, so further typing on the page needs no
    // explicit edit call.
    EXPECT_EQ(form->questionnaire().dbctrl.state(), Dataset::State::Edit);

    set("sys", "qflag6", "N");
    set("sys", "qflag9", "N");
    box(QStringLiteral("Print PRO# Bar Code on Labels"))->click();
    EXPECT_EQ(stored("sys", "qflag6"), QStringLiteral("Y"));
    EXPECT_EQ(stored("sys", "qflag9"), QStringLiteral("Y"));
    EXPECT_EQ(form->questionnaire().dbsys.state(), Dataset::State::Edit);
}

TEST_F(QuizForm, PasswordSecurityIsPostedWhenClicked) {
    goTo(8);
    // Unlike the other boxes, this one is posted the moment it is clicked; stored() reads the file
    // through a separate connection to prove it.
    ui::DbCheckBox* security = box(QStringLiteral("Use Password Security for Users"));
    const bool before = security->isChecked();
    security->click();
    EXPECT_EQ(stored("sys", "qflag37"), before ? QStringLiteral("False") : QStringLiteral("True"));
    // Another box of the same record is written but not posted.
    box(QStringLiteral("Use Outlook Mail?"))->click();
    // The file still holds "N" while the form's buffer already holds "Y", because this box is only
    // written, not posted.
    EXPECT_EQ(stored("sys", "qflag12"), QStringLiteral("N"));
    EXPECT_EQ(shown(record("sys").value("qflag12")), QStringLiteral("Y"));
}

// ---------------------------------------------------------------- page shows

TEST_F(QuizForm, EachPageShowsItsButtonsAndFocusesItsFirstField) {
    // focus is the object name expected to hold the focus after the show; nullptr means focus is
    // not checked for that page.
    struct Show {
        int page;
        bool back, next, exit;
        const char* focus;  // nullptr: no field of the page
    };
    // The walk goes forward from 2 to 9 with Next, back to 8 with Back, then jumps to 1. Page 9
    // shows Exit instead of Next and focuses it; page 1 shows Next only and focuses it.
    const Show shows[] = {
        {2, true, true, false, "eshipper"},     {3, true, true, false, "edftbolmessage"},
        {4, true, true, false, "eEmerContact"}, {5, true, true, false, "ecopycap1"},
        {6, true, true, false, nullptr},        {7, true, true, false, "edspcustorder"},
        {8, true, true, false, "epreprinted"},  {9, true, false, true, "btnExit"},
        {8, true, true, false, "epreprinted"},  {1, false, true, false, "btnNext"},
    };
    // The start: page 1 with Next only, Next focused.
    EXPECT_EQ(form->currentPage(), 1);
    // Opening the form counts as page 1's first show.
    EXPECT_EQ(form->pageShows(1), 1);
    EXPECT_FALSE(form->btnBack->isVisible());
    EXPECT_FALSE(form->btnExit->isVisible());
    EXPECT_TRUE(form->btnNext->isVisible());
    EXPECT_EQ(form->focusWidget(), form->btnNext);
    for (const Show& s : shows) {
        SCOPED_TRACE(s.page);
        // Adjacent pages are reached with Next or Back so their handlers run; any other jump sets
        // the tab directly, which also counts as a page show.
        if (s.page == form->currentPage() + 1)
            form->btnNext->click();
        else if (s.page == form->currentPage() - 1)
            form->btnBack->click();
        else
            goTo(s.page);
        EXPECT_EQ(form->currentPage(), s.page);
        EXPECT_EQ(form->btnBack->isVisible(), s.back);
        EXPECT_EQ(form->btnNext->isVisible(), s.next);
        EXPECT_EQ(form->btnExit->isVisible(), s.exit);
        if (s.focus) {
            ASSERT_NE(form->focusWidget(), nullptr);
            EXPECT_EQ(form->focusWidget()->objectName(), QString::fromLatin1(s.focus));
        }
    }
}

// Besides the captions, the copies spin box is checked: it is limited to 1 through 6, and its
// value reaches CNoCopies in the record as soon as it is set.
TEST_F(QuizForm, TheFormAndItsPagesCarryTheirCaptions) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnel Bill of Lading Initial Setup Questionnaire"));
    const QStringList tabs = {"Main",          "Shipper",        "Defaults", "HazMat", "Forms", "Display Options",
                              "Custom Fields", "System Options", "Finished"};
    ASSERT_EQ(form->PageControl1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(form->PageControl1->tabText(i), tabs[i]);
    EXPECT_TRUE(form->erunbol->isChecked());
    EXPECT_EQ(form->erunbol->text(), QStringLiteral(" Run the Varnel Bill of Lading Program."));
    auto* copies = captioned<QSpinBox>(QStringLiteral("# of Copies to Print:"));
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 6);
    goTo(3);
    copies->setValue(4);
    EXPECT_EQ(shown(record("CTRL").value("CNoCopies")), QStringLiteral("4"));
}

// ---------------------------------------------------------------- number fields

TEST_F(QuizForm, InitialBillNumberTakesOnlyWholeNumbersThatLeaveRoomForTheNext) {
    struct Typed {
        const char* text;
        bool takes;
    };
    // Only whole numbers from 0 through 2147483646 are taken. 2147483647 is refused because it is
    // the largest 32-bit int and leaves no room for the number after it; "", "-5", "1.5" and
    // "12AB" fail as well.
    const Typed cases[] = {{"12AB", false},      {"-5", false}, {"2147483647", false}, {"", false},
                           {"2147483646", true}, {"0", true},   {"1.5", false},        {"4500", true}};
    goTo(3);
    QLineEdit* number = edit("enxtbolno");
    ASSERT_NE(number, nullptr);
    // last follows the value the record should hold; it starts at the seeded number and changes
    // only when a typed number is taken.
    qint64 last = record("CTRL").value("CNxtBolNo").toLongLong();
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.text);
        // The form holds a reference to this member, so assigning a fresh service empties the very
        // list the form writes to, and each case counts from zero.
        messages = ui::ScriptedMessageService();
        number->setFocus();
        number->selectAll();
        QTest::keyClick(number, Qt::Key_Delete);
        QTest::keyClicks(number, t.text);
        // The field takes any typed text; whether it is valid is decided only when Next is
        // pressed.
        EXPECT_EQ(number->text(), QString::fromLatin1(t.text));
        form->btnNext->click();
        if (t.takes) {
            last = QString::fromLatin1(t.text).toLongLong();
            EXPECT_EQ(form->currentPage(), 4);
            EXPECT_TRUE(messages.texts().isEmpty());
            // Back returns to page 3, so the next case starts from the same page.
            form->btnBack->click();
        } else {
            EXPECT_EQ(form->currentPage(), 3);
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("Initial BOL#")));
            EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("0 to 2147483646")));
        }
        // Text that is refused never reaches the record: after each case it holds the last number
        // that was taken.
        EXPECT_EQ(record("CTRL").value("CNxtBolNo").toLongLong(), last);
    }
}

TEST_F(QuizForm, LeavingANumberFieldSaysOnceWhyItsTextIsNotStored) {
    goTo(3);
    QLineEdit* number = edit("enxtbolno");
    number->selectAll();
    QTest::keyClicks(number, "9x");
    // Sends a synthetic focus-out with the given reason, then waits 20 ms so any handling the form
    // has queued runs before the checks.
    const auto leave = [number](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(number, &out);
        QTest::qWait(20);
    };
    // A message box or a popup taking the focus is no leaving: nothing is said (else every
    // message would bring the next one).
    leave(Qt::ActiveWindowFocusReason);
    leave(Qt::PopupFocusReason);
    EXPECT_TRUE(messages.texts().isEmpty());
    // A real move away, here by Tab, brings the message once. A later leave by mouse with the same
    // bad text says nothing more.
    leave(Qt::TabFocusReason);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("\"9x\" is not stored")));
    leave(Qt::MouseFocusReason);
    EXPECT_EQ(messages.texts().size(), 1);
    // Next asks for it again.
    form->btnNext->click();
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(form->currentPage(), 3);
}

TEST_F(QuizForm, DeclaredValueTakesOnlyANumber) {
    goTo(3);
    QLineEdit* value = edit("edclvalue");
    ASSERT_NE(value, nullptr);
    value->setFocus();
    value->selectAll();
    // A valid number is written to the record while it is being typed, with no post needed.
    QTest::keyClicks(value, "1500.25");
    EXPECT_DOUBLE_EQ(record("CTRL").value("Cdclvalue").toDouble(), 1500.25);
    form->btnNext->click();
    form->btnBack->click();
    value->selectAll();
    // "ten" is not a number, so the record keeps 1500.25.
    QTest::keyClicks(value, "ten");
    EXPECT_DOUBLE_EQ(record("CTRL").value("Cdclvalue").toDouble(), 1500.25);
    goTo(9);
    // Exit goes back to page 3, where the unstored number is, names the field in a single message,
    // closes nothing and starts no program.
    form->btnExit->click();
    // Exit refuses while a number on screen is not stored, and shows it.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->currentPage(), 3);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("Dft. Declared Value")));
    EXPECT_TRUE(launcher.started.isEmpty());
}

// ---------------------------------------------------------------- the logo

TEST_F(QuizForm, LogoLoadsFromABitmapRefusesWhatIsNoPictureAndDeletes) {
    // Both pictures sit beside the data folder, not inside it.
    const QString bitmap = data.filePath(QStringLiteral("logo.bmp"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(bitmap, "BMP"));
    // The name ends in .bmp but the contents are not an image, so the refusal must come from
    // reading the file, not from its extension.
    const QString notPicture = data.filePath(QStringLiteral("notes.bmp"));
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not pixels");
    }
    goTo(2);
    // The load and delete actions are reached through the logo's context menu.
    EXPECT_EQ(form->eLogo->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(form->eLogo->hasScaledContents());

    pictures.answer = bitmap;
    form->LoadLogo1->trigger();
    EXPECT_EQ(pictures.lastFilter, QStringLiteral("Bitmaps (*.bmp)"));
    const QByteArray loaded = record("CTRL").value("CoLogo").toByteArray();
    // The stored bytes must decode to the very 40x20 image that was chosen.
    EXPECT_FALSE(QImage::fromData(loaded).isNull());
    EXPECT_EQ(QImage::fromData(loaded).size(), QSize(40, 20));
    EXPECT_TRUE(form->eLogo->hasImage());
    EXPECT_TRUE(messages.texts().isEmpty());

    pictures.answer = notPicture;
    form->LoadLogo1->trigger();
    // A file that does not decode leaves the logo already stored, and the message names the file.
    EXPECT_EQ(record("CTRL").value("CoLogo").toByteArray(), loaded);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("notes.bmp")));

    // An empty answer stands for a cancelled dialog: the logo stays as it was.
    pictures.answer.clear();  // cancelled
    form->LoadLogo1->trigger();
    EXPECT_EQ(record("CTRL").value("CoLogo").toByteArray(), loaded);

    // Deleting empties the field and clears the picture on screen.
    form->DeleteLogo1->trigger();
    EXPECT_TRUE(record("CTRL").value("CoLogo").toByteArray().isEmpty());
    EXPECT_FALSE(form->eLogo->hasImage());
}

// ---------------------------------------------------------------- Exit

TEST_F(QuizForm, ExitPostsAnAnswerStillInEditAndStartsTheProgram) {
    goTo(2);
    QLineEdit* name = edit("eshipper");
    name->selectAll();
    QTest::keyClicks(name, "Harbor freight lines");
    // Typing leaves CTRL in Edit with its change unposted; Exit has to post it.
    EXPECT_EQ(form->questionnaire().dbctrl.state(), Dataset::State::Edit);
    goTo(7);
    QTest::keyClicks(edit("eprtcustorder"), "X");
    goTo(9);
    form->btnExit->click();
    // The program is started by its bare name, after which the form hides and its datasets are
    // closed.
    EXPECT_EQ(launcher.started, QStringList{"ladex"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->questionnaire().dbctrl.isOpen());
    // The name is stored in capitals even though it was typed in mixed case.
    EXPECT_EQ(stored("CTRL", "CoName"), QStringLiteral("HARBOR FREIGHT LINES"));
    EXPECT_TRUE(stored("lbls", "ypCustOrderLabel").contains(QLatin1Char('X')));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Exit writes the answers of every page as one unit. When one write fails, none is stored, the
// form stays open, and the typed answers remain so a second Exit can store them without retyping.
TEST_F(QuizForm, ExitStoresTheAnswersOfEveryPageTogetherOrNoneAndKeepsThemTyped) {
    goTo(2);
    QLineEdit* name = edit("eshipper");
    name->selectAll();
    QTest::keyClicks(name, "Harbor freight lines");
    goTo(7);
    QTest::keyClicks(edit("eprtcustorder"), "X");
    goTo(9);
    // The caption as the file holds it before Exit, to prove afterwards that the failed Exit left
    // it unchanged.
    const QString caption = stored("lbls", "ypCustOrderLabel");
    // The captions, posted after the shipper, cannot be written while another workstation reads them.
    form->questionnaire().AdsConnection1.setBusyTimeout(200);
    {
        testsupport::OtherWorkstation other(folder);
        other.holdRead("lbls");
        form->btnExit->click();
        // The read is released before the second Exit, which then succeeds.
        other.release();
    }
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(launcher.started.isEmpty());
    // The seeded name is still in the file: the CTRL change, although posted before the captions,
    // was undone with them.
    EXPECT_EQ(stored("CTRL", "CoName"), QStringLiteral("CHANGE THIS INFORMATION IN THE SETUP"))
        << "the shipper, posted first, is not stored either";
    EXPECT_EQ(stored("lbls", "ypCustOrderLabel"), caption);
    EXPECT_EQ(form->questionnaire().dbctrl.asString("CoName"), QStringLiteral("HARBOR FREIGHT LINES"))
        << "the answers stay typed";

    form->btnExit->click();
    EXPECT_EQ(launcher.started, QStringList{"ladex"});
    EXPECT_EQ(stored("CTRL", "CoName"), QStringLiteral("HARBOR FREIGHT LINES"));
    EXPECT_TRUE(stored("lbls", "ypCustOrderLabel").contains(QLatin1Char('X')));
}

TEST_F(QuizForm, ExitWithTheRunBoxClearStartsNothing) {
    goTo(9);
    // Clearing the run box means Exit only closes the form.
    form->erunbol->click();
    form->btnExit->click();
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(QuizForm, AProgramThatCannotStartIsReported) {
    launcher.works = false;
    goTo(9);
    form->btnExit->click();
    // The message combines the program's name with the launcher's own error text, and the form
    // closes anyway.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("ladex could not be started: /opt/bol/ladex does not exist")});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(QuizForm, ClosingAnyOtherWayPostsNothingMore) {
    goTo(2);
    QLineEdit* name = edit("eshipper");
    name->selectAll();
    QTest::keyClicks(name, "NOT KEPT");
    // Closing by any way other than Exit posts nothing: the file keeps the seeded name and no
    // program is started.
    form->close();
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(stored("CTRL", "CoName"), QStringLiteral("CHANGE THIS INFORMATION IN THE SETUP"));
}

}  // namespace
