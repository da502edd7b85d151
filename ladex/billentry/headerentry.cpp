/*
 * Connects the bill header's controls to the fill rules in HeaderFills and to the modal screens.
 * The constructor wires everything once. Exits and list choices in the consignee, deliver-to,
 * carrier, special-instruction and terms boxes pass the box's text to fills_, and Add/Modify
 * buttons open maintenance screens. Double-clicks, label clicks and shipper focus-ins reach
 * eventFilter. The third-party, placard and C.O.D. screens first post pending header edits so they
 * work on the current record; a failed post shows an error and stops them.
 */
#include "ladex/billentry/headerentry.h"

#include "common/codes.h"
#include "ladex/billentry/exitwatch.h"
#include "ladex/billentry/tfm3rdparty.h"
#include "ladex/billentry/tfmcodaddress.h"
#include "ladex/billentry/tfmselplacards.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace ladex {

using Path = HeaderFills::ConsigneePath;

// The window's widget is the QObject parent, so this object and its filters live as long as the
// window. All connections are made here, so every named control must already exist.
HeaderEntry::HeaderEntry(HeaderWindow& window, TDM& dm, ProgramState& state, ui::MessageService& messages)
    : QObject(window.widget()), window_(window), dm_(dm), state_(state), messages_(messages), fills_(dm, messages) {
    connectConsignee();
    connectOthers();
}

// Throws rather than returning null, so a misspelled control name fails while the header is being
// wired instead of on a later keystroke.
QWidget* HeaderEntry::control(const char* name) const {
    QWidget* w = window_.control(QString::fromLatin1(name));
    if (!w) throw std::logic_error(std::string("the header entry names an unknown control: ") + name);
    return w;
}

// Gives a line edit's text or a combo's current text, and an empty string for any other kind of
// widget.
QString HeaderEntry::text(const char* name) const {
    QWidget* w = control(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

// Adds the data module, program state and message service to the window's master context, so every
// screen opened from the header shares them.
MasterContext HeaderEntry::context() const {
    MasterContext c = window_.masterContext();
    c.dm = &dm_;
    c.state = &state_;
    c.messages = &messages_;
    return c;
}

void HeaderEntry::postPendingHeader() {
    dm_.dbbolh.postPending();
}

// formOpened is emitted before exec blocks, so receivers can act on the form while it is shown.
void HeaderEntry::runModal(QDialog* form) {
    emit formOpened(form);
    form->exec();
}

// When a dataset is given and open, it is moved to its first record before the screen opens. Any
// std::exception from the screen becomes an error message instead of leaving the handler.
void HeaderEntry::openScreen(const QString& className, tables::Dataset* first) {
    try {
        if (first && first->isOpen()) first->first();
        MasterScreen::showModal(className, context(), window_.widget());
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void HeaderEntry::connectConsignee() {
    auto* consid = window_.lookupCombo(QStringLiteral("eConsid"));
    auto* consignedto = window_.lookupCombo(QStringLiteral("eConsignedto"));
    // Leaving a box treats its text as typed, while a close-up with a choice treats it as picked;
    // each box passes its own path so HeaderFills knows which field the text came from.
    onExit(consid, [this] { fills_.consigneeKeyed(Path::TypedId, text("eConsid")); });
    onExit(consignedto, [this] { fills_.consigneeKeyed(Path::IdInNameBox, text("eConsignedto")); });
    connect(consid, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
        if (chosen) fills_.consigneeChosen(Path::IdList, text("eConsid"));
    });
    connect(consignedto, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
        if (chosen) fills_.consigneeChosen(Path::NameList, text("eConsignedto"));
    });
    for (ui::LookupCombo* l : {consid, consignedto})
        l->setUserButton(QStringLiteral("Add/Modify"), [this] { openScreen(QStringLiteral("Tfmmntconsignment")); });

    // The question to add an unknown consignee follows the last visible field of the block.
    auto offer = [this](bool phonePath) {
        // With dbctrl closed, the switch is read as an empty string.
        const QString contacts = dm_.dbctrl.isOpen() ? dm_.dbctrl.asString(common::shipflag::kContacts) : QString();
        // The phone path goes on only when common::isYes accepts the Contacts switch, and the
        // address path only when common::isNo does. A value neither accepts offers the question on
        // neither field.
        if (phonePath ? !common::isYes(contacts) : !common::isNo(contacts)) return;
        fills_.offerNewConsignee(phonePath, [this] { openScreen(QStringLiteral("Tfmmntconsignment")); });
    };
    onExit(control("eaddress3"), [offer] { offer(false); });
    onExit(control("eConsPhone"), [offer] { offer(true); });
}

void HeaderEntry::connectOthers() {
    // Deliver-to.
    auto* delivery = window_.lookupCombo(QStringLiteral("edaddress"));
    delivery->setUserButton(QStringLiteral("Add/Modify"), [this] { openScreen(QStringLiteral("TfmDeliverTo")); });
    connect(delivery, &ui::LookupCombo::dropDown, this, [this, delivery] {
        const bool onFile = fills_.deliverToConsigneeOnFile(text("eConsignedto"));
        // Each time the list drops, the button caption is blanked while the consignee named in
        // eConsignedto is not on file.
        delivery->setUserButtonCaption(onFile ? QStringLiteral("Add/Modify") : QString());
    });
    connect(delivery, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
        if (chosen) fills_.deliverToChosen(text("edaddress"));
    });
    onExit(delivery, [this] { fills_.deliverToLeft(text("edaddress")); });

    // Carrier.
    auto* carrier = window_.lookupCombo(QStringLiteral("eShipperName"));
    carrier->setUserButton(QStringLiteral("Add/Modify"), [this] { openScreen(QStringLiteral("TfmMntShipper")); });
    connect(carrier, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
        if (chosen) fills_.carrierChosen(text("eShipperName"));
    });

    // Special instructions.
    auto* instruction = window_.lookupCombo(QStringLiteral("eSpecInst"));
    instruction->setUserButton(QStringLiteral("Add/Modify"), [this] { openScreen(QStringLiteral("TfmSIcodes")); });
    connect(instruction, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
        if (chosen) fills_.specialInstructionChosen(text("eSpecInst"));
    });
    onExit(instruction, [this, instruction] {
        const QString shown = fills_.specialInstructionLeft(text("eSpecInst"));
        // Rewrites the box only when HeaderFills returns different text, so an unchanged entry is
        // left as typed.
        if (shown != instruction->currentText()) instruction->showText(shown);
    });

    // Terms.
    QWidget* terms = control("ePrepaid");
    onExit(terms, [this] {
        // The third-party screen opens only when termsLeft reports true for the text left in the
        // box.
        if (fills_.termsLeft(text("ePrepaid"))) openThirdParty();
    });
    terms->installEventFilter(this);
    // Double-clicks on an editable combo land on its line edit, so the filter is installed there
    // too; eventFilter recognises that case by its parent.
    if (auto* combo = qobject_cast<QComboBox*>(terms); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    connect(window_.menuItem(QStringLiteral("ThirdPartyBilling1")), &QAction::triggered, this,
            &HeaderEntry::N3rdPartyBillingInfo1Click);
    control("lblSendFrtBillto3rdParty")->installEventFilter(this);

    // C.O.D.
    connect(static_cast<QAbstractButton*>(control("btnCOD")), &QAbstractButton::clicked, this,
            &HeaderEntry::btnCODClick);
    connect(static_cast<QAbstractButton*>(control("eCODPP")), &QAbstractButton::clicked, this,
            [this](bool ticked) { fills_.codPrepaidClicked(ticked); });
    connect(static_cast<QAbstractButton*>(control("eCODCollect")), &QAbstractButton::clicked, this,
            [this](bool ticked) { fills_.codCollectClicked(ticked); });

    // Enter on the two header buttons moves on like everywhere in the header.
    for (const char* name : {"btnSelPlacards", "btnCOD"}) ui::FormBehaviour::enterMovesFocusIn(control(name));

    // Placards.
    connect(static_cast<QAbstractButton*>(control("btnSelPlacards")), &QAbstractButton::clicked, this,
            &HeaderEntry::btnplacardsClick);

    // The toolbar's shipper look-up drops its list down when entered; a choice moves on.
    ui::LookupCombo* shipper = window_.shipperLookup();
    // The filter watches this look-up only for FocusIn, to drop its list down.
    shipper->installEventFilter(this);
    connect(shipper, &ui::LookupCombo::closeUp, this, [shipper](bool chosen) {
        if (chosen) ui::FormBehaviour::focusNext(shipper);
    });
}

bool HeaderEntry::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // The screen is opened from a zero-delay timer so the modal dialog starts after this
            // event has returned. Returning true keeps the double-click from reaching the box.
            if (name == QLatin1String("ePrepaid") || watched->parent() == control("ePrepaid")) {
                QTimer::singleShot(0, this, &HeaderEntry::openThirdParty);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (name == QLatin1String("lblSendFrtBillto3rdParty")) {
                QTimer::singleShot(0, this, &HeaderEntry::N3rdPartyBillingInfo1Click);
                return true;
            }
            break;
        case QEvent::FocusIn:
            if (watched == window_.shipperLookup()) {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                // Only focus given by Tab, Backtab, mouse or shortcut drops the list, so focus set
                // by the program or returned from a popup does not reopen it.
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                    reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
                    QTimer::singleShot(0, window_.shipperLookup(), [l = window_.shipperLookup()] {
                        // The focus may have moved on before the timer fires; the list opens only
                        // if the look-up still has it. The look-up is the timer's context, so the
                        // call is dropped if the look-up is destroyed.
                        if (l->hasFocus()) l->showPopup();
                    });
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void HeaderEntry::openThirdParty() {
    try {
        postPendingHeader();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return;
    }
    // The status lock disables the terms box, not the F12 key or the menu: a locked bill's
    // bill-to block is shown, never changed.
    const bool readOnly = !window_.entryEnabled();
    runModal(new Tfm3rdParty(context(), readOnly, window_.widget()));
}

void HeaderEntry::N3rdPartyBillingInfo1Click() {
    openThirdParty();
    try {
        // Posts the header after the screen has closed, and shows any failure as an error message.
        fills_.postHeader();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void HeaderEntry::btnplacardsClick() {
    try {
        postPendingHeader();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return;
    }
    runModal(new TfmSelPlacards(context(), window_.widget()));
    // Focus moves to the driver-supplied placards box only when the screen has left a first
    // placard register in the header.
    if (dm_.dbbolh.isOpen() && !dm_.dbbolh.asString(QStringLiteral("HPlacardsReg1")).isEmpty())
        control("eDriverSuppliedPlacards")->setFocus();
}

void HeaderEntry::btnCODClick() {
    try {
        postPendingHeader();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        return;
    }
    auto* form = new TfmCODAddress(dm_, messages_, window_.widget());
    // The C.O.D. form deletes itself once closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    runModal(form);
}

}  // namespace ladex

#include "moc_headerentry.cpp"
