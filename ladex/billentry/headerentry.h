// The header entry of the main window: the handlers that run HeaderFills when the user leaves a
// header box or closes one of its lists, the "Add/Modify" buttons of the header look-ups, the
// forms opened from the header (bill-to party, placards, C.O.D. remit address) and the keys that
// open the lists. It binds to the window's controls by name once the data module is set.
#pragma once

#include "ladex/billentry/headerfills.h"
#include "ladex/masterdata/masterscreen.h"

#include <QObject>

class QAction;
class QDialog;

namespace ui {
class LookupCombo;
}

namespace ladex {

struct ProgramState;

// What the header entry works with on the main window: its controls, look-ups and menu items by
// name, the toolbar's shipper look-up, the master-file screens' context and whether the bill on
// the window may be edited.
class HeaderWindow {
public:
    virtual ~HeaderWindow() = default;
    // The window itself: the parent of the forms the header opens.
    virtual QWidget* widget() = 0;
    virtual QWidget* control(const QString& name) const = 0;
    virtual ui::LookupCombo* lookupCombo(const QString& name) const = 0;
    virtual QAction* menuItem(const QString& name) const = 0;
    virtual ui::LookupCombo* shipperLookup() const = 0;
    virtual MasterContext masterContext() = 0;
    virtual bool entryEnabled() const = 0;
};

class HeaderEntry : public QObject {
    Q_OBJECT
public:
    HeaderEntry(HeaderWindow& window, TDM& dm, ProgramState& state, ui::MessageService& messages);

    HeaderFills& fills() { return fills_; }

    // The bill-to form, modally (read-only while the status lock holds the bill); the menu and
    // label path posts the header afterwards.
    void openThirdParty();
    void N3rdPartyBillingInfo1Click();
    // "Placards": the placard selection, then the focus to the driver-supplied box when placard 1
    // is set.
    void btnplacardsClick();
    // "Remit C.O.D. if Different Address".
    void btnCODClick();
    // A master-file screen, modally; `first` moves its table to the first record before.
    void openScreen(const QString& className, tables::Dataset* first = nullptr);

signals:
    // A form is about to run modally (tests close it from here).
    void formOpened(QDialog* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectConsignee();
    void connectOthers();
    QWidget* control(const char* name) const;
    QString text(const char* name) const;
    MasterContext context() const;
    void runModal(QDialog* form);
    void postPendingHeader();

    HeaderWindow& window_;
    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    HeaderFills fills_;
};

}  // namespace ladex
