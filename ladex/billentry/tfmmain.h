// The main window of ladex. It runs modally on top of the login form; when it closes, the program
// ends. It shows one bill of the current shipper at a time: the bill's form (billform: the header
// controls bound to dbbolh, the line grid grdDetail bound to dbbold, the button panel with its
// navigator), the toolbar menu and the shipper look-up. The switches of the shipper, the system
// and the captions record decide what shows (prcSetDisplay, prcSetGridDisplay) and the user levels
// take away what a user may not do; DisplayApplication applies both. Each area gives the menu its
// own items and runs its own commands: printing and e-mail, labels, reports, master data, setup.
// The data module drives the status display of the current bill.
#pragma once

#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/billform.h"
#include "ladex/billentry/billselection.h"
#include "ladex/billentry/billvalidation.h"
#include "ladex/billentry/displayapplication.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/headerentry.h"
#include "ladex/billentry/shipperchange.h"
#include "ladex/billentry/userlevels.h"
#include "ladex/reports/reportcommands.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/startup.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/gridcolumn.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/recordmessage.h"
#include "platform/ui/widgetgroup.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace ui {
class AlertWindow;
class DbCaptionLabel;
class DbCheckBox;
class DbGrid;
class DbImage;
class DbNavigator;
class LookupCombo;
class MessageService;
}  // namespace ui

namespace ladex::labels {
class LabelCommands;
}

namespace ladex {

class TfmEmailTrackingLink;
class PrintCommands;
class CompanionLaunches;
class WebCommands;

class BillTotals;
class HeaderEntry;
class ItemFill;
class LineEntry;
class PackedRowLayout;
class PickListFields;
struct MasterContext;
class TfmeBOLNo;
class OrderCommands;
class BillOrderNumbers;
class Tfmprintsetup;
class Tfmseldate;
class SetupCommands;

class Tfmmain : public QMainWindow,
                public BillStatusView,
                public MainWindowStartup,
                public BillEntryView,
                public ValidationView,
                public ShipperChangeView,
                public HeaderWindow {
    Q_OBJECT
public:
    explicit Tfmmain(ProgramState& state, QWidget* parent = nullptr);
    ~Tfmmain() override;

    // The data module is created after the main window; its datasets are bound here.
    void setDataModule(TDM* dm);
    // Where the window's messages go (the message when a shipper has no bill, errors of posting
    // and of the data-aware controls). Without one, real message boxes are shown.
    void setMessageService(ui::MessageService* messages);

    // ---- start-up ----
    void initmain() override;
    void prcSetDisplay() override;
    void prcSetGridDisplay();
    void showAlert(const QString& html) override;
    void hideAlert() override;
    ui::AlertWindow* AlertWindow() const { return alert_; }

    // ---- user levels (called by the login after prcSetDisplay) ----
    // The procedure of a level: "U", "L" or "V"; "A" keeps everything.
    void applyUserLevel(const QString& level) { displayApp_->applyUserLevel(level); }
    // The display configuration and the levels as applied to the window's parts.
    DisplayApplication& displayApplication() { return *displayApp_; }

    // ---- the toolbar shipper look-up ----
    // The shipper with this name becomes current and the display configuration runs again:
    // what choosing it in the toolbar look-up does. False when no shipper has the name.
    bool chooseShipper(const QString& coName);

    // ---- the status display of the current bill ----
    void bolstatusok() override;
    void bolstatusdisable() override;
    void setBatchEnabled(bool enabled) override;
    void setCodMarkVisible(bool visible) override;
    void setPrintedStatus(const QString& text, bool visible) override;
    void setPlacardChecksShown(bool shown) override;

    struct StatusDisplay {
        bool entryEnabled = true;
        bool batchEnabled = true;
        bool codVisible = false;
        QString printedText;
        bool printedVisible = false;
        bool placardChecksShown = false;
    };
    const StatusDisplay& statusDisplay() const { return status_; }
    // Menu items that initmain shows: "Load Sales Orders" and "Custom Reports".
    bool loadSalesOrdersShown() const { return loadSalesOrders_; }
    bool customReportsShown() const { return customReports_; }

    // ---- the bill commands (the button panel and the Edit menu run them) ----
    // New: pending edits are posted, then the bill is created (or the "Enter BOL #" form shown).
    void newBill();
    void copyNewBill();
    void deleteBill();
    void batchBill();
    void resetBillStatus();
    // The grid footer from the current bill's lines (prcupdatefooter); written into the header as
    // the totals rules allow.
    void prcupdatefooter();
    // Present once the data module is set.
    BillCommands* billCommands() const { return commands_.get(); }
    BillTotals* billTotals() const { return totals_.get(); }
    BillValidation* billValidation() const { return validation_.get(); }
    BillSelection* billSelection() const { return selection_.get(); }
    TfmeBOLNo* fmeBOLNo() const { return fmeBOLNo_; }
    // The tracking-link screen, made once with the data module; the carriers screen shows it for
    // its current carrier (showModalForCurrentCarrier) and posts the carrier afterwards.
    TfmEmailTrackingLink* fmEmailTrackingLink() const { return fmEmailTrackingLink_; }
    // What the master-file screens opened from this window work with: the data module, the
    // program state, the window's messages and the tracking-link setup.
    MasterContext masterContext() override;
    // The header's look-up fills and the forms it opens; present once the data module is set.
    HeaderEntry* headerEntry() const { return headerEntry_; }
    ItemFill* itemFill() const;

    // Edit > "Modify BOL Declared Values": the bill's pending edits are posted, then its declared
    // value is shown in "Declared Value Per", modally.
    void ModifyBOLDeclaredValues1Click();

    // ---- batch selection and shipper change ----
    // File > Batch Processing > "BOL Batch Selections": the batch selection screen, modally; the
    // window then stands on its last bill.
    void TBItem24Click();
    // Edit > "Change Shipper Assignment for Displayed Bill": refused with a message when the
    // shipper keys its bill numbers; otherwise the shipper change screen, modally.
    void TBItem25Click();
    // ---- ShipperChangeView ----
    void setShipperCaption(const QString& caption) override;

    // ---- BillEntryView ----
    void focusDate() override;
    void showBolNoForm() override;
    void showBillNumber() override;
    // ---- ValidationView ----
    void focusControl(const QString& name) override;
    bool controlVisible(const QString& name) const override;

    // ---- the window's parts by name ----
    // A control, label or button by its object name; nullptr when the window has none.
    QWidget* control(const QString& name) const override;
    // A menu item by its object name (separators: the item's name + "Sep").
    QAction* menuItem(const QString& name) const override;
    // The bill's form: its parts by name and the text each control shows.
    const BillFormParts& billForm() const { return parts_; }
    ui::DbGrid* grdDetail() const { return parts_.grid; }
    ui::DbNavigator* navigator() const { return parts_.navigator; }
    ui::LookupCombo* shipperLookup() const override { return eshipperlookup_; }
    // The look-up combos whose matched() the entry handlers follow, by control name.
    ui::LookupCombo* lookupCombo(const QString& name) const override;
    // ---- HeaderWindow ----
    QWidget* widget() override { return this; }
    bool entryEnabled() const override { return status_.entryEnabled; }
    // The state the display configuration left, passed back on its next run.
    const DisplayState& displayState() const { return display_; }
    // The status lock's 40 controls.
    const ui::WidgetGroup& statusLockGroup() const { return parts_.statusLock; }

    // ---- the inactivity watch ----
    // Timer1 runs `tick` once a second from the window's show on, when the inactivity switch is "Y".
    void setInactivityWatch(std::function<void()> tick);
    QTimer* Timer1() const { return timer1_; }

    // ---- printing the bill (the print dialog is created at start-up after the data module) ----
    // The dialog goes to the print commands and takes the display rows of the bill report.
    void setPrintSetup(Tfmprintsetup* dialog);
    PrintCommands& printCommands() { return *print_; }
    // ---- the report commands (the Reports menu and the bill export) ----
    ReportCommands& reportCommands() { return *reports_; }
    // ---- the shipper setup and the options screen (created by the program after the data module) ----
    // `showShipperSetup` answers the shipper commands and the "F4 - Change Shipper" label;
    // `showOptions` answers Setup > "Displayed/Options Fields", after which the display runs again.
    void setSetupScreens(std::function<void()> showShipperSetup, std::function<void()> showOptions);

    // ---- shipping labels ("Print Shipping Labels", F9, and the caption "F9 - Print labels") ----
    labels::LabelCommands& labelCommands() { return *labels_; }
    OrderCommands& orderCommands() { return *orders_; }

    // ---- the companion programs (backup, restore, purge, the reset of the screen settings) ----
    CompanionLaunches& companionLaunches() { return *launches_; }
    // ---- the web pages and the update check ----
    WebCommands& webCommands() { return *web_; }

signals:
    // The shipper look-up of the toolbar made another shipper current.
    void shipperChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's words for the record of a table that a message is about: "Bill of Lading 5001"
    // for the bill on the window, "A line of Bill of Lading 5001" for one of its lines; empty for
    // any other table.
    QString recordWords(const QString& table) const;
    // Esc: the pending edit of the bill (header and line) is given up and the bill shown as it is
    // stored now. False when nothing was being edited.
    bool cancelBillEdit();
    void buildMenus();
    void bindData();
    DisplayInputs displayInputs() const;
    // Posts the header and the current line when modified, totals the bill, posts the header.
    bool postAndTotal();
    // Posts a pending header edit, then a pending line edit; a refusal is shown and false returned.
    bool postBillEdits();
    // A newer version exists: "New Version" on the bar, the edition label says so and sends the
    // user to the download page.
    void showUpdateAvailable();
    // The edition label: the download page once a newer version is known, else the about box.
    void connectEditionLabel();
    void connectInactivityWatch();
    void startInactivityWatch();
    // After a refused post or edit: when another workstation deleted the current bill, the
    // window moves to the nearest bill of the shipper.
    void leaveDeletedBill();
    void loadShipperName();
    void chooseShipperNo(const QString& shipperNo);
    // Runs a step of the bill selection; an error is shown and false returned.
    bool runSelection(const std::function<void()>& step);
    void openShipperCursor();
    void closeShipperCursor();
    void selectShipperBills();
    ui::MessageService& messages();
    void createBillLogic();
    // Runs a bill command: footer updates wait until it ends, an error of the table layer is shown.
    void runCommand(const std::function<void()>& command, bool updateFooter = true);
    void showError(const QString& text);

    // ---- line entry and the pick-list fields ----
    void connectLineEntry();

    // Hands every message to the window's current message service, which may be set after the
    // bill logic is made.
    class ForwardMessages : public ui::MessageService {
    public:
        explicit ForwardMessages(Tfmmain& window) : window_(window) {}
        ui::Button show(ui::MessageType type, const QString& text, ui::Buttons buttons,
                        const QString& caption = {}) override {
            return window_.messages().show(type, text, buttons, caption);
        }

    private:
        Tfmmain& window_;
    };

    // The errors of the data-aware controls, the grid and the navigator: shown, then the window
    // checks whether the current bill is gone.
    class ControlMessages : public ui::MessageService {
    public:
        explicit ControlMessages(Tfmmain& window) : window_(window) {}
        ui::Button show(ui::MessageType type, const QString& text, ui::Buttons buttons,
                        const QString& caption = {}) override;

    private:
        Tfmmain& window_;
    };

    ProgramState& state_;
    TDM* dm_ = nullptr;
    QPointer<TDM> dmAlive_;  // null once the data module is gone
    ui::AlertWindow* alert_;
    ui::MessageService* messages_ = nullptr;
    std::unique_ptr<ui::MessageService> ownMessages_;
    ForwardMessages forwardMessages_{*this};
    // The messages of the bill's own steps: a record refused by the table layer is named as the
    // window shows it.
    ui::RecordMessages billMessages_{
        forwardMessages_, [this](const QString& table) { return recordWords(table); },
        QStringLiteral("Press Esc to discard them and show the bill as it is stored now.")};
    ControlMessages controlMessages_{*this};
    std::unique_ptr<BillCommands> commands_;
    std::unique_ptr<BillTotals> totals_;
    std::unique_ptr<BillValidation> validation_;
    std::unique_ptr<BillSelection> selection_;
    std::unique_ptr<LineEntry> lineEntry_;
    TfmeBOLNo* fmeBOLNo_ = nullptr;
    std::unique_ptr<PrintCommands> print_;
    std::unique_ptr<labels::LabelCommands> labels_;
    std::unique_ptr<OrderCommands> orders_;
    std::unique_ptr<BillOrderNumbers> orderNumbers_;
    TfmEmailTrackingLink* fmEmailTrackingLink_ = nullptr;
    HeaderEntry* headerEntry_ = nullptr;
    bool commandRunning_ = false;
    bool updatingFooter_ = false;
    StatusDisplay status_;
    DisplayState display_;
    bool loadSalesOrders_ = false;
    bool customReports_ = false;
    bool shown_ = false;
    bool startedUp_ = false;  // the window has been shown: from now on the footer writes the totals
    bool leavingDeletedBill_ = false;
    QTimer* timer1_ = nullptr;
    std::function<void()> inactivityTick_;
    std::unique_ptr<ReportCommands> reports_;
    std::unique_ptr<SetupCommands> setup_;
    std::unique_ptr<CompanionLaunches> launches_;
    std::unique_ptr<WebCommands> web_;

    BillFormParts parts_;
    std::unique_ptr<DisplayApplication> displayApp_;
    ui::LookupCombo* eshipperlookup_ = nullptr;
    std::unique_ptr<tables::Dataset> shipperCursor_;
};

}  // namespace ladex
