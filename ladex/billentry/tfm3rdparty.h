// The bill-to form "Send Freight Bill to:": the third party block of the current bill, typed
// freely or copied from the third party file by name or by ID (ThirdPartyFill holds the rules).
// Opened modally by the main window; on a bill the status lock holds it only shows the block.
// The form frees itself when closed and keeps its placement.
#pragma once

#include "ladex/billentry/thirdpartyfill.h"
#include "ladex/masterdata/masterscreen.h"

#include <QDialog>
#include <QHash>

class QPushButton;

namespace ui {
class LookupCombo;
}

namespace ladex {

class Tfm3rdParty : public QDialog {
    Q_OBJECT
public:
    Tfm3rdParty(const MasterContext& context, bool readOnly, QWidget* parent = nullptr);

    static const QString kCaption;
    static const QString kLookupCaption;

    QWidget* control(const QString& name) const { return controls_.value(name); }
    ThirdPartyFill& rules() { return fill_; }
    bool isReadOnly() const { return readOnly_; }

    // "Add/Modify" of both dialogs: the third party file from its first record, on its screen.
    void eThirdNameUserButton1Click();
    // "Close": pending edits posted, the form closed.
    void LMDButton1Click();

    // Escape closes like "Close": there is no cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void add(QWidget* w, const char* name);

    MasterContext context_;
    ThirdPartyFill fill_;
    bool readOnly_;
    QHash<QString, QWidget*> controls_;
    ui::LookupCombo* e3rdID_ = nullptr;
    ui::LookupCombo* eThirdName_ = nullptr;
};

}  // namespace ladex
