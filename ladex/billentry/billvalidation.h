// The validation of the current bill before it is printed, previewed, copied or marked for batch
// printing: the field printed as the bill number (by the shipper's CShowBOLNo) and the header
// fields that the mandatory-field record `man` names must be filled.
//
// Every check runs. Each failing one sets EntryInvalid and moves the focus into its control; only
// the first failure shows its message (error, OK). So one message is shown and the focus ends in
// the last failing control. The validation itself changes and posts nothing.
#pragma once

#include <QString>
#include <QVector>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct ProgramState;

// What the validation needs of the main window.
class ValidationView {
public:
    virtual ~ValidationView() = default;
    virtual void focusControl(const QString& name) = 0;
    // Whether the control shows on the main window (the display configuration may hide it).
    virtual bool controlVisible(const QString& name) const = 0;
};

// One mandatory-field check of the bill header.
struct MandatoryCheck {
    enum class Kind {
        Filled,    // fails when the field is empty
        NotZero,   // fails when the number equals 0
        TypedPro,  // as Filled, only for a carrier of CARR whose PRO numbers are not drawn from its range
    };
    const char* manSwitch;  // logical field of `man`
    const char* field;      // BOLH field
    const char* control;    // control of the main window
    Kind kind;
};

class BillValidation {
public:
    static inline const QString kBlankMessage = QStringLiteral("Field cannot be blank.  Please enter a value.");
    static inline const QString kZeroMessage = QStringLiteral("Field cannot be zeros.  Please enter a value.");
    static inline const QString kOrderBlankMessage =
        QStringLiteral("Order Number cannot be blank.  Please enter a value.");

    // The header checks in the order they run.
    static const QVector<MandatoryCheck>& headerChecks();

    BillValidation(TDM& dm, ProgramState& state, ui::MessageService& messages, ValidationView& view);

    // Validates the current bill of dbbolh against the current shipper (dbctrl) and `man` (dbman).
    // Sets state.EntryInvalid and returns true when the bill passed.
    bool prcvaldbolentry();
    // The mandatory header fields of `man`.
    void prcmanheader();
    // The lines are not validated.
    void prcmandetail() {}

private:
    void fail(const QString& control, const QString& message);
    bool fieldEmpty(const char* field) const;
    bool proMustBeTyped() const;

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    ValidationView& view_;
};

}  // namespace ladex
