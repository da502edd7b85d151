// The shipper setup: the current shipper's record (company data, counter, copies, label stock,
// defaults, logo, default bill-to) beside the grid of all shippers, the navigator that makes new
// ones, and the commands that delete a shipper and open the options screen. Created at start-up
// and shown non-modally; the current record of the data module's dbctrl is the current shipper.
#pragma once

#include "ladex/setup/shipperrules.h"
#include "ladex/startup/programstate.h"
#include "platform/ui/formbuilder.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;

namespace ui {
class AlertWindow;
class DbGrid;
class DbImage;
class DbNavigator;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;

// What the shipper setup reaches outside itself.
struct ShipperSetupContext {
    TDM* dm = nullptr;
    ProgramState* state = nullptr;
    ui::MessageService* messages = nullptr;
    std::function<void()> prcSetDisplay = {};                                         // the main window's display
    std::function<void(const QString& caption, bool enabled)> setDeleteCommand = {};  // DeleteRecord1
    std::function<void()> showOptions = {};                                           // the options screen
    std::function<void(bool proBarCodes)> applyReportBarCodes = {};                   // the bill report's bar codes
    std::function<void(const QString& screen)> showMaster = {};                       // "Add/Modify" screens
    std::function<QString()> chooseLogoFile = {};  // empty: a file dialog over "Bitmaps|*.bmp"
    std::function<void()> help = {};
    std::function<void()> about = {};
};

// The entry controls of the shipper setup, in tab order: company data, numbering and copies in
// the first column of rows, label stock and defaults in the second.
const QVector<ui::ControlDecl>& shipperControls();

class Tfmctrlsetup : public QWidget {
    Q_OBJECT
public:
    explicit Tfmctrlsetup(const ShipperSetupContext& context, QWidget* parent = nullptr);
    ~Tfmctrlsetup() override;

    QWidget* control(const QString& name) const { return controls_.value(name); }
    QLabel* label(const QString& name) const { return labels_.value(name); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }
    ui::DbGrid* grid() const { return grid_; }
    ui::DbNavigator* navigator() const { return navigator_; }
    ui::DbImage* logo() const { return logo_; }
    ShipperRules& rules() { return rules_; }
    const QString& gridKeyField() const { return keyField_; }

    // The commands of the buttons and menus.
    void CloseCommand();
    void DeleteShipper();
    void DefaultBillTo();
    void TurnOffKeyField();
    void ExpandShrinkGrid();
    void ToggleFilterRow();
    void ClearFilter();
    void LoadLogo();
    void DeleteLogo();
    // Incremental search on the grid's name column: the first shipper whose name starts with
    // the text (without regard to case) becomes current. Whether one does.
    bool searchName(const QString& typed);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void setRed(QWidget* w, bool red);

    ShipperSetupContext context_;
    TDM& dm_;
    ShipperRules rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, QAction*> actions_;
    ui::DbGrid* grid_ = nullptr;
    ui::DbNavigator* navigator_ = nullptr;
    ui::DbImage* logo_ = nullptr;
    ui::AlertWindow* alert_ = nullptr;
    QString keyField_ = QStringLiteral("Cshpno");
    int shownGridHeight_ = 0;
    bool expanded_ = false;
    bool closedOnce_ = false;
    QString typedName_;
};

}  // namespace ladex
