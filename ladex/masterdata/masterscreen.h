// The maintenance screen of a master file, built from its declaration: the read-only grid (with
// its filter row where declared), the edit fields in tab order with their labels, the navigator,
// the Close button and the menus. Every command forwards to the screen's rules. Callers create a
// screen by its class name and show it modally; closing it posts a pending edit, and a post that
// fails keeps the screen open with the record still in edit. Esc abandons a record being added
// or changed.
#pragma once

#include "ladex/masterdata/masterrules.h"
#include "ladex/masterdata/screendescription.h"
#include "platform/ui/recordmessage.h"

#include <QDialog>
#include <QHash>
#include <QUrl>
#include <functional>
#include <memory>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace ui {
class DbGrid;
class DbNavigator;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;
struct ProgramState;
struct ExchangeCommands;

// What a screen works with.
struct MasterContext {
    TDM* dm = nullptr;
    ProgramState* state = nullptr;
    ui::MessageService* messages = nullptr;
    // Opens a web address in the desktop's browser; empty: through the desktop launcher.
    std::function<bool(const QUrl&)> openUrl;
    // Shows the tracking-link setup modally for the carriers dataset's current record; empty: the
    // carriers screen offers no way to it.
    std::function<void()> emailTrackingLink = {};
};

class MasterScreen : public QDialog {
    Q_OBJECT
public:
    MasterScreen(const MasterScreenDecl& screen, const MasterContext& context, QWidget* parent = nullptr);
    ~MasterScreen() override;

    // The screen of a class name ("Tfmmntconsignment", "TfmMntShipper", ...) owned by parent;
    // std::logic_error for a name that is no screen.
    static std::unique_ptr<MasterScreen> create(const QString& className, const MasterContext& context,
                                                QWidget* parent);
    // Creates the screen and shows it modally; returns when it has closed.
    static void showModal(const QString& className, const MasterContext& context, QWidget* parent);

    const MasterScreenDecl& description() const { return screen_; }
    MasterRules& rules() { return rules_; }
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QLabel* label(const QString& controlName) const { return labels_.value(controlName); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& caption) const { return menus_.value(caption); }
    ui::DbGrid* grid() const { return grid_; }
    ui::DbNavigator* navigator() const { return navigator_; }
    QPushButton* closeButton() const { return closeButton_; }

    // ---- commands ----
    void newRecord();
    void deleteRecord();
    void clearFilter();
    void maintainDeliverTos();
    void removeAllCarriers();
    void openWebAddress();
    // The tracking-link button and Edit > "Maintain/Set the Email Tracking Link": the setup for the
    // current carrier, which is posted when it returns with changes.
    void btnEmailTrackingSetupClick();
    // The Close button: the carriers' check-digit test first, then close.
    void closeButtonClick();
    // "Import/Export Data" > Import and Export: the wizards on the screen's dataset.
    void importData();
    void exportData();

    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QWidget* bar);
    void buildFields(QWidget* area);
    void formShow();
    void adaptDescriptions();
    void focusNewField();
    ExchangeCommands exchangeCommands();
    // The screen's words for its current record ("Consignee MÜLLER & SØN LTD") when a message is
    // about a record of this table; empty otherwise.
    QString recordWords(const QString& table) const;

    const MasterScreenDecl& screen_;
    MasterContext context_;
    ui::RecordMessages messages_;  // the context's messages, naming a refused record as the screen shows it
    MasterRules rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QGridLayout* fieldGrid_ = nullptr;
    QHash<QString, int> rowOf_;            // control -> its row of the field grid
    QHash<QString, QHBoxLayout*> lineOf_;  // control -> the line that holds it
    ui::DbGrid* grid_ = nullptr;
    ui::DbNavigator* navigator_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    bool shown_ = false;
};

}  // namespace ladex
