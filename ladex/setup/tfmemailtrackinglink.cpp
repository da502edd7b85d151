/*
 * Builds the carrier tracking-link dialog over the carriers dataset: a heading, five part entries
 * and a strip-dashes box bound to fields, a spin box for the PRO position that the screen writes
 * and reloads itself, and a yellow preview label. prccreatelinklabel assembles the preview from
 * the controls' current text through the free function of the same name. It runs on show, when
 * focus leaves a watched control, on clicks of the strip box and Refresh, and after each spin
 * change. loading_ keeps loadPosition's own setValue from writing back into the record, and done
 * posts a modified carrier on every exit.
 */
#include "ladex/setup/tfmemailtrackinglink.h"

#include "ladex/setup/trackinglink.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ladex {

const QString TfmEmailTrackingLink::kCaption = QStringLiteral("Email Tracking Link Setup");

namespace {

// The position field's name; dataChange compares it case-insensitively.
const QString kPosition = QStringLiteral("ATrackProPosition");

using K = ui::ControlKind;

// Built with build() and placed by hand above the form, not through addRows.
const QVector<ui::ControlDecl>& heading() {
    static const QVector<ui::ControlDecl> list = {
        {.name = "lblTitle", .kind = K::Text, .caption = "Email Tracking Link Setup:"},
        {.name = "lblExplain",
         .kind = K::Text,
         .caption = "Use the different parts below to create the Carriers Tracking link formula to be included in "
                    "the email to Consignee:"},
    };
    return list;
}

// The formula's rows; the position is kept by the screen (the spin box writes the carrier itself).
const QVector<ui::ControlDecl>& rows() {
    // Each part is a focus-coloured line entry bound to its field.
    auto part = [](const char* name, const char* field, const char* caption, const char* hint) {
        return ui::ControlDecl{.name = name, .field = field, .caption = caption, .hint = hint, .focusColour = true};
    };
    // The spin box has no field, so the builder leaves it unbound; its range of 1 to 5 matches the
    // five parts.
    static const QVector<ui::ControlDecl> list = {
        part("eTrackingPart1", "ATrackA1",
             "Tracking Link Part 1:", "Part 1 of tracking link - see help for more information."),
        part("eTrackingPart2", "ATrackA2", "Tracking Link Part 2:", "Part 2 of tracking link."),
        part("eTrackingPart3", "ATrackA3", "Tracking Link Part 3:", "Part 3 of tracking link."),
        part("eTrackingPart4", "ATrackA4", "Tracking Link Part 4:", "Part 4 of tracking link."),
        part("eTrackingPart5", "ATrackA5", "Tracking Link Part 5:", "Part 5 of tracking link."),
        {.name = "eProPosition",
         .kind = K::Spin,
         .caption = "Position Pro# After Part#:",
         .hint = "Position to place Pro#",
         .focusColour = true,
         .minimum = 1,
         .maximum = 5},
        {.name = "eStripDashes",
         .kind = K::Check,
         .field = "ATrackStripDash",
         .caption = "Strip Dashes from Pro#:",
         .hint = "Strip the Dashes from the Pro# if there are any while creating the Tracking Link.",
         .focusColour = true},
    };
    return list;
}

// lbllink has no caption, so the preview starts empty until the first prccreatelinklabel.
const QVector<ui::ControlDecl>& bottom() {
    static const QVector<ui::ControlDecl> list = {
        {.name = "lbllink", .kind = K::Text},
        {.name = "btnClose", .kind = K::Button, .caption = "Close"},
        {.name = "btnRefresh",
         .kind = K::Button,
         .caption = "Refresh",
         .hint = "Refresh the link with any new values entered."},
    };
    return list;
}

}  // namespace

// Starts with Close and Refresh even though they sit at the bottom; showEvent puts focus on Close
// to match.
QStringList TfmEmailTrackingLink::focusOrder() {
    return {"btnClose",       "btnRefresh",     "eProPosition",   "eStripDashes",  "eTrackingPart1",
            "eTrackingPart2", "eTrackingPart3", "eTrackingPart4", "eTrackingPart5"};
}

// dm and messages are held by reference and must outlive the screen.
TfmEmailTrackingLink::TfmEmailTrackingLink(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName(QStringLiteral("fmEmailTrackingLink"));
    setWindowTitle(kCaption);
    tables::Dataset& carriers = dm_.dbCarrier;

    auto* outer = new QVBoxLayout(this);
    ui::FormBuilder builder(this, &carriers);
    for (const ui::ControlDecl& c : heading()) builder.build(c);
    auto* title = static_cast<QLabel*>(builder.control(QStringLiteral("lblTitle")));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    auto* explain = static_cast<QLabel*>(builder.control(QStringLiteral("lblExplain")));
    explain->setWordWrap(true);
    outer->addWidget(explain);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    outer->addLayout(form);
    builder.addRows(form, rows());
    // Collected in part order 1 to 5, which is the order the preview receives them.
    for (int n = 1; n <= 5; ++n) parts_ << builder.control(QStringLiteral("eTrackingPart%1").arg(n));
    position_ = static_cast<QSpinBox*>(builder.control(QStringLiteral("eProPosition")));
    // Caps the spin box at six digit widths, e.g. 42 pixels when '0' is 7 pixels wide.
    position_->setMaximumWidth(position_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6);
    strip_ = static_cast<QCheckBox*>(builder.control(QStringLiteral("eStripDashes")));

    for (const ui::ControlDecl& c : bottom()) builder.build(c);
    link_ = static_cast<QLabel*>(builder.control(QStringLiteral("lbllink")));
    link_->setAutoFillBackground(true);
    QPalette yellow = link_->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    link_->setPalette(yellow);
    link_->setWordWrap(true);
    link_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three text lines, so a wrapped link rarely makes the layout jump.
    link_->setMinimumHeight(link_->fontMetrics().height() * 3);
    outer->addWidget(link_);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch(1);
    auto* close = static_cast<QPushButton*>(builder.control(QStringLiteral("btnClose")));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* refresh = static_cast<QPushButton*>(builder.control(QStringLiteral("btnRefresh")));
    connect(refresh, &QPushButton::clicked, this, &TfmEmailTrackingLink::prccreatelinklabel);
    buttons->addWidget(refresh);
    buttons->addWidget(close);

    controls_ = builder.controls();
    const QStringList order = focusOrder();
    // Chains each name to the next: nine names give eight setTabOrder calls.
    for (int i = 1; i < order.size(); ++i) setTabOrder(controls_.value(order[i - 1]), controls_.value(order[i]));

    // The preview follows: leaving a part, the position or the stripping box, a click on the
    // stripping box or the spin box.
    for (QWidget* w : parts_) w->installEventFilter(this);
    position_->installEventFilter(this);
    strip_->installEventFilter(this);
    // clicked fires only on user clicks, not on the bound field setting the box, so loading a
    // record does not rerun the preview.
    connect(strip_, &QCheckBox::clicked, this, &TfmEmailTrackingLink::prccreatelinklabel);
    // valueChanged also fires on loadPosition's setValue; the loading_ guard stops that value from
    // being written back.
    connect(position_, &QSpinBox::valueChanged, this, [this](int value) {
        if (loading_) return;
        tables::Dataset& ds = dm_.dbCarrier;
        try {
            // Opens an edit only when none is pending, so a spin change joins any pending edit of
            // the parts.
            if (!ds.isEditing()) ds.edit();
            ds.setValue(kPosition, value);
        } catch (const std::exception& e) {
            messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            // After a refused write the spin box is reloaded from the record, so it shows the
            // stored value again.
            loadPosition();
        }
        prccreatelinklabel();
    });
    connect(&carriers, &tables::Dataset::dataChange, this, [this](const QString& field) {
        // An empty field name or the position field reloads the spin box; changes to other fields
        // are ignored here.
        if (field.isEmpty() || field.compare(kPosition, Qt::CaseInsensitive) == 0) loadPosition();
    });

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::setMessageService(this, &messages_);
    resize(620, 420);
}

TfmEmailTrackingLink::~TfmEmailTrackingLink() = default;

void TfmEmailTrackingLink::showModalForCurrentCarrier() {
    loadPosition();
    exec();
}

void TfmEmailTrackingLink::loadPosition() {
    loading_ = true;
    const tables::Dataset& ds = dm_.dbCarrier;
    // With the dataset closed, or with bookmark 0 and no edit, the spin box falls back to its
    // minimum of 1.
    const bool has = ds.isOpen() && (ds.bookmark() != 0 || ds.isEditing());
    position_->setValue(has ? int(ds.asInt(kPosition)) : position_->minimum());
    loading_ = false;
}

QString TfmEmailTrackingLink::preview() const {
    return link_->text();
}

void TfmEmailTrackingLink::prccreatelinklabel() {
    // Cleared first so a failed formula leaves no stale link; repaint draws the result at once
    // rather than on the next event loop pass.
    link_->clear();
    QStringList parts;
    for (QWidget* w : parts_) parts << static_cast<QLineEdit*>(w)->text();
    // Passes the spin box's text rather than value(), so an emptied box reaches the formula as an
    // empty string.
    link_->setText(ladex::prccreatelinklabel(parts, position_->text().trimmed(), strip_->isChecked()));
    link_->repaint();
}

bool TfmEmailTrackingLink::eventFilter(QObject* watched, QEvent* event) {
    // Before the control's own handling, so an emptied position box is seen as it was left.
    if (event->type() == QEvent::FocusOut) prccreatelinklabel();
    // The base result is returned, so the focus-out is still delivered to the control.
    return QDialog::eventFilter(watched, event);
}

void TfmEmailTrackingLink::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reloaded on every show, as the carriers dataset's current record can change between shows.
    loadPosition();
    prccreatelinklabel();
    controls_.value(QStringLiteral("btnClose"))->setFocus();  // the first in focus order
}

void TfmEmailTrackingLink::postCarrier() {
    tables::Dataset& ds = dm_.dbCarrier;
    // Posts nothing when no edit is pending or nothing was changed.
    if (!ds.isEditing() || !ds.modified()) return;
    try {
        ds.post();
    } catch (const std::exception& e) {
        // A refused post is shown and the edit is left pending.
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void TfmEmailTrackingLink::done(int result) {
    // Every way out: the focused entry writes its text, then a changed carrier is posted.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    // The dialog closes whether or not the post succeeds.
    postCarrier();
    QDialog::done(result);
}

}  // namespace ladex

#include "moc_tfmemailtrackinglink.cpp"
