/*
 * Builds the third party form. Two look-up combos over the third party dataset are bound to the
 * bill header's ID and name, three address edits to its address fields, and a Close button shuts
 * the form. Choosing from either look-up, or leaving the ID field after typing, passes the text to
 * ThirdPartyFill, which fills the block. These hooks are connected only when the form is editable.
 * Unless the form is read-only, each way of closing calls fill_.close() before the dialog shuts.
 * Controls are kept by object name so callers can reach them through control().
 */
#include "ladex/billentry/tfm3rdparty.h"

#include "ladex/billentry/exitwatch.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ladex {

const QString Tfm3rdParty::kCaption = QStringLiteral("Send Freight Bill to:");
const QString Tfm3rdParty::kLookupCaption = QStringLiteral("Lookup 3rd Party Billing records");

Tfm3rdParty::Tfm3rdParty(const MasterContext& context, bool readOnly, QWidget* parent)
    : QDialog(parent), context_(context), fill_(*context.dm, *context.messages), readOnly_(readOnly) {
    setObjectName(QStringLiteral("fm3rdParty"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    TDM& dm = *context.dm;
    // Both look-ups read the third party file, so it is opened before they are built.
    if (!dm.dbThirdParty.isOpen()) dm.dbThirdParty.open();

    // Each look-up is bound to a header field, upper-cased, read-only along with the form, and
    // sized to `width` average characters. Both share the Add/Modify button that opens the third
    // party screen.
    auto lookup = [&](const char* name, const char* bound, const char* field, int width,
                      QVector<ui::LookupColumn> columns) {
        auto* l = new ui::LookupCombo;
        add(l, name);
        l->setUpperCase(true);
        l->setDataField(&dm.dbbolh, QString::fromLatin1(bound));
        ui::LookupSetup setup;
        setup.dataset = &dm.dbThirdParty;
        setup.field = QString::fromLatin1(field);
        setup.columns = std::move(columns);
        setup.dialogCaption = kLookupCaption;
        // Matching in the look-up is case-sensitive, while typed text is upper-cased.
        setup.caseSensitive = true;
        setup.userButtonCaption = QStringLiteral("Add/Modify");
        setup.userButton = [this] { eThirdNameUserButton1Click(); };
        l->setLookup(setup);
        l->setReadOnly(readOnly_);
        l->setMinimumWidth(l->fontMetrics().averageCharWidth() * width);
        return l;
    };
    const ui::LookupColumn id{QStringLiteral("j3id"), 5, QStringLiteral("ID")};
    const ui::LookupColumn name{QStringLiteral("j3name"), 40, QStringLiteral("Name")};
    const ui::LookupColumn address{QStringLiteral("j3add1"), 40, QStringLiteral("Address")};
    // The ID look-up lists ID, name and address; the name look-up leaves out the ID column.
    e3rdID_ = lookup("e3rdID", "H3rdID", "j3id", 12, {id, name, address});
    eThirdName_ = lookup("eThirdName", "H3rdPartyName", "j3name", 44, {name, address});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID#:"), e3rdID_);
    form->addRow(QStringLiteral("Name:"), eThirdName_);
    // The edits e3rdAdd1 to e3rdAdd3 bind to H3rdPartyAdd1 to H3rdPartyAdd3 and are 44 characters
    // wide, like the name.
    for (int i = 1; i <= 3; ++i) {
        auto* e = new ui::DbEdit;
        add(e, QStringLiteral("e3rdAdd%1").arg(i).toLatin1().constData());
        e->setUpperCase(true);
        e->setDataField(&dm.dbbolh, QStringLiteral("H3rdPartyAdd%1").arg(i));
        e->setReadOnly(readOnly_);
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 44);
        form->addRow(QStringLiteral("Address %1:").arg(i), e);
    }
    auto* close = new QPushButton(QStringLiteral("Close"));
    add(close, "LMDButton1");
    close->setToolTip(QStringLiteral("Close this screen."));
    connect(close, &QPushButton::clicked, this, &Tfm3rdParty::LMDButton1Click);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    if (!readOnly_) {
        // Only a close-up with a choice fills the block; a drop-down closed without one leaves the
        // fields as they are.
        connect(e3rdID_, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
            if (chosen) fill_.chosenById(e3rdID_->currentText());
        });
        connect(eThirdName_, &ui::LookupCombo::closeUp, this, [this](bool chosen) {
            if (chosen) fill_.chosenByName(eThirdName_->currentText());
        });
        // A typed ID is applied when the focus leaves the ID field; the name field has no such
        // exit hook.
        onExit(e3rdID_, [this] { fill_.idTyped(e3rdID_->currentText()); });
    }
    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::FormBehaviour::setMessageService(this, context.messages);
    ui::PlacementStore::attach(this, QStringLiteral("3rdParty"));
}

void Tfm3rdParty::add(QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    // Names are the keys of controls_, so a repeated name replaces the earlier widget.
    controls_.insert(w->objectName(), w);
}

void Tfm3rdParty::eThirdNameUserButton1Click() {
    try {
        tables::Dataset& t = context_.dm->dbThirdParty;
        // The third party file is put on its first record before its screen opens modally; an
        // exception is shown as an error and the form stays open.
        if (t.isOpen()) t.first();
        MasterScreen::showModal(QStringLiteral("Tfm3rdP"), context_, this);
    } catch (const std::exception& e) {
        context_.messages->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void Tfm3rdParty::LMDButton1Click() {
    // close() sends a close event, so closeEvent posts the edits.
    close();
}

void Tfm3rdParty::reject() {
    // Escape reaches reject directly, so the edits are posted here as well as in closeEvent.
    if (!readOnly_) fill_.close();
    QDialog::reject();
}

void Tfm3rdParty::closeEvent(QCloseEvent* event) {
    // Every way out posts what was typed ("Close", the close box, Escape).
    if (!readOnly_) fill_.close();
    QDialog::closeEvent(event);
}

}  // namespace ladex

#include "moc_tfm3rdparty.cpp"
