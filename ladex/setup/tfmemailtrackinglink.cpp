#include "ladex/setup/tfmemailtrackinglink.h"

#include "ladex/setup/trackinglink.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"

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

const QString kPosition = QStringLiteral("ATrackProPosition");

}  // namespace

QStringList TfmEmailTrackingLink::focusOrder() {
    return {"btnClose",       "btnRefresh",     "eProPosition",   "eStripDashes",  "eTrackingPart1",
            "eTrackingPart2", "eTrackingPart3", "eTrackingPart4", "eTrackingPart5"};
}

TfmEmailTrackingLink::TfmEmailTrackingLink(TDM& dm, ui::MessageService& messages, QWidget* parent)
    : QDialog(parent), dm_(dm), messages_(messages) {
    setObjectName(QStringLiteral("fmEmailTrackingLink"));
    setWindowTitle(kCaption);
    tables::Dataset& carriers = dm_.dbCarrier;

    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Email Tracking Link Setup:"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);
    auto* explain = new QLabel(QStringLiteral("Use the different parts below to create the Carriers Tracking link "
                                              "formula to be included in the email to Consignee:"),
                               this);
    explain->setWordWrap(true);
    outer->addWidget(explain);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    outer->addLayout(form);
    for (int n = 1; n <= 5; ++n) {
        auto* e = new ui::DbEdit(this);
        e->setUpperCase(false);
        e->setDataField(&carriers, QStringLiteral("ATrackA%1").arg(n));
        e->setObjectName(QStringLiteral("eTrackingPart%1").arg(n));
        e->setToolTip(n == 1 ? QStringLiteral("Part 1 of tracking link - see help for more information.")
                             : QStringLiteral("Part %1 of tracking link.").arg(n));
        form->addRow(QStringLiteral("Tracking Link Part %1:").arg(n), e);
        parts_ << e;
    }
    position_ = new QSpinBox(this);
    position_->setObjectName(QStringLiteral("eProPosition"));
    position_->setRange(1, 5);
    position_->setMaximumWidth(position_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6);
    position_->setToolTip(QStringLiteral("Position to place Pro#"));
    form->addRow(QStringLiteral("Position Pro# After Part#:"), position_);
    auto* strip = new ui::DbCheckBox(this);
    strip->setDataField(&carriers, QStringLiteral("ATrackStripDash"));
    strip->setObjectName(QStringLiteral("eStripDashes"));
    strip->setToolTip(
        QStringLiteral("Strip the Dashes from the Pro# if there are any while creating the Tracking Link."));
    strip_ = strip;
    form->addRow(QStringLiteral("Strip Dashes from Pro#:"), strip_);

    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("lbllink"));
    link_->setAutoFillBackground(true);
    QPalette yellow = link_->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    link_->setPalette(yellow);
    link_->setWordWrap(true);
    link_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    link_->setMinimumHeight(link_->fontMetrics().height() * 3);
    outer->addWidget(link_);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    refresh->setToolTip(QStringLiteral("Refresh the link with any new values entered."));
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, &TfmEmailTrackingLink::prccreatelinklabel);
    buttons->addWidget(refresh);
    buttons->addWidget(close);

    for (QWidget* w : QList<QWidget*>{close, refresh, position_, strip_, link_}) controls_.insert(w->objectName(), w);
    for (QWidget* w : parts_) controls_.insert(w->objectName(), w);
    const QStringList order = focusOrder();
    for (int i = 1; i < order.size(); ++i) setTabOrder(controls_.value(order[i - 1]), controls_.value(order[i]));

    // The preview follows: leaving a part, the position or the stripping box, a click on the
    // stripping box or the spin box.
    for (QWidget* w : parts_) w->installEventFilter(this);
    position_->installEventFilter(this);
    strip_->installEventFilter(this);
    connect(strip_, &QCheckBox::clicked, this, &TfmEmailTrackingLink::prccreatelinklabel);
    connect(position_, &QSpinBox::valueChanged, this, [this](int value) {
        if (loading_) return;
        tables::Dataset& ds = dm_.dbCarrier;
        try {
            if (!ds.isEditing()) ds.edit();
            ds.setValue(kPosition, value);
        } catch (const std::exception& e) {
            messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
            loadPosition();
        }
        prccreatelinklabel();
    });
    connect(&carriers, &tables::Dataset::dataChange, this, [this](const QString& field) {
        if (field.isEmpty() || field.compare(kPosition, Qt::CaseInsensitive) == 0) loadPosition();
    });

    for (QWidget* w : parts_) ui::FormBehaviour::focusColourIn(w);
    ui::FormBehaviour::focusColourIn(position_);
    ui::FormBehaviour::focusColourIn(strip_);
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
    const bool has = ds.isOpen() && (ds.bookmark() != 0 || ds.isEditing());
    position_->setValue(has ? int(ds.asInt(kPosition)) : position_->minimum());
    loading_ = false;
}

QString TfmEmailTrackingLink::preview() const {
    return link_->text();
}

void TfmEmailTrackingLink::prccreatelinklabel() {
    link_->clear();
    QStringList parts;
    for (QWidget* w : parts_) parts << static_cast<QLineEdit*>(w)->text();
    link_->setText(ladex::prccreatelinklabel(parts, position_->text().trimmed(), strip_->isChecked()));
    link_->repaint();
}

bool TfmEmailTrackingLink::eventFilter(QObject* watched, QEvent* event) {
    // Before the control's own handling, so an emptied position box is seen as it was left.
    if (event->type() == QEvent::FocusOut) prccreatelinklabel();
    return QDialog::eventFilter(watched, event);
}

void TfmEmailTrackingLink::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    loadPosition();
    prccreatelinklabel();
    controls_.value(QStringLiteral("btnClose"))->setFocus();  // the first in focus order
}

void TfmEmailTrackingLink::postCarrier() {
    tables::Dataset& ds = dm_.dbCarrier;
    if (!ds.isEditing() || !ds.modified()) return;
    try {
        ds.post();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void TfmEmailTrackingLink::done(int result) {
    // Every way out: the focused entry writes its text, then a changed carrier is posted.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    postCarrier();
    QDialog::done(result);
}

}  // namespace ladex
