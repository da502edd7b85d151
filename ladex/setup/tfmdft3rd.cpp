/*
 * Builds the modal default bill-to dialog: a third-party lookup and four upper-case name and
 * address boxes, all bound to the current dbctrl record, plus a Close button. A party picked from
 * the lookup's list arrives through its matched signal, and a typed ID arrives when the ID box
 * loses focus; both hand the ID to ShipperRules, which copies that party into the shipper's
 * default bill-to fields. Every way of closing passes through done, which posts the shipper first
 * and keeps the dialog open if the post is refused.
 */
#include "ladex/setup/tfmdft3rd.h"

#include "ladex/startup/tdm.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/placementstore.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ladex {

namespace {

// The designed widths of the boxes, in average characters: the ID and a whole name or address
// line of a third party, as on the bill's third-party form.
constexpr int kIdWidth = 12;
constexpr int kLineWidth = 44;

// Built once on first call and reused by every dialog; the lookup writes dbThirdParty's j3id into
// cdftBillToCD and lists ID, name and first address line, matching case-sensitively.
const QVector<ui::ControlDecl>& controls() {
    static const QVector<ui::ControlDecl> list = {
        {.name = "e3rdID",
         .kind = ui::ControlKind::Lookup,
         .field = "cdftBillToCD",
         .caption = "ID#:",
         .width = kIdWidth,
         .upperCase = true,
         .lookup = {.dataset = "dbThirdParty",
                    .field = "j3id",
                    .columns = {{"j3id", 0, "ID"}, {"j3name", 0, "Name"}, {"j3add1", 0, "Address"}},
                    .dialogCaption = "Lookup 3rd Party Billing records",
                    .userButton = true,
                    .caseSensitive = true}},
        {.name = "ethirdname", .field = "cdftBillToName", .caption = "Name:", .width = kLineWidth, .upperCase = true},
        {.name = "e3rdAdd1",
         .field = "cdftBillToAdd1",
         .caption = "Address 1:",
         .width = kLineWidth,
         .upperCase = true},
        {.name = "e3rdAdd2",
         .field = "cdftBillToAdd2",
         .caption = "Address 2:",
         .width = kLineWidth,
         .upperCase = true},
        {.name = "e3rdAdd3",
         .field = "cdftBillToAdd3",
         .caption = "Address 3:",
         .width = kLineWidth,
         .upperCase = true},
    };
    return list;
}

}  // namespace

Tfmdft3rd::Tfmdft3rd(const DefaultBillToContext& context, QWidget* parent)
    : QDialog(parent), context_(context), rules_(*context.dm, *context.state, *context.messages) {
    setObjectName(QStringLiteral("fmdft3rd"));
    setWindowTitle(QStringLiteral("Default - Send Freight Bill to:"));
    TDM& dm = *context.dm;
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    // Only the name dbThirdParty resolves to a dataset; any other lookup name gets nullptr, so the
    // list above must name exactly that dataset.
    ui::FormBuilder builder(this, &dm.dbctrl, [&dm](QLatin1StringView name) -> tables::Dataset* {
        return name == QLatin1StringView("dbThirdParty") ? &dm.dbThirdParty : nullptr;
    });
    // The user button first moves dbThirdParty to its first record, then asks for the third
    // parties' screen; with no showMaster set, only the move happens.
    builder.setUserButton([this](const ui::ControlDecl&) {
        context_.dm->dbThirdParty.first();
        if (context_.showMaster) context_.showMaster(QStringLiteral("Tfm3rdP"));
    });
    builder.addRows(form, controls());
    controls_ = builder.controls();
    e3rdID_ = static_cast<ui::LookupCombo*>(controls_.value(QStringLiteral("e3rdID")));
    // A party chosen from the list, or a typed ID that matches one exactly.
    connect(e3rdID_, &ui::LookupCombo::matched, this,
            [this] { rules_.copyThirdParty(context_.dm->dbThirdParty.asString(QStringLiteral("j3id"))); });
    // While the drop-down list is open the typed text is not acted on, leaving a pick from the
    // list to the matched handler above.
    connect(e3rdID_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!e3rdID_->isListVisible()) e3rdIDExit();
    });

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    controls_.insert(close->objectName(), close);
    outer->addWidget(close, 0, Qt::AlignRight);
    // accept goes through the done override below, so the Close button also posts before closing.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::focusColourForm(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    ui::PlacementStore::attach(this, QStringLiteral("Dft3rd"));
}

Tfmdft3rd::~Tfmdft3rd() = default;

void Tfmdft3rd::showModal(const DefaultBillToContext& context, QWidget* parent) {
    // A stack object: exec blocks until the dialog finishes, and the form is destroyed on return.
    Tfmdft3rd form(context, parent);
    form.exec();
}

void Tfmdft3rd::e3rdIDExit() {
    // Uses the text as typed, not a list pick; finding a party and copying it are both left to the
    // rules.
    rules_.findAndCopyThirdParty(e3rdID_->currentText());
}

void Tfmdft3rd::done(int result) {
    // A post the table refuses is shown and the form stays open over what is stored.
    if (!rules_.postShipper()) return;
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_tfmdft3rd.cpp"
