/*
 * Builds the setup options screen: a menu, a heading and one tab per option page, each page's
 * controls made by FormBuilder against dbctrl, dbsys, dblbls or dbman and placed by the kind of
 * page. OptionsRules owns the values: check-box clicks on dbctrl or dbsys go through boxClicked,
 * key presses in caption edits post the captions, and applyLook copies the rules' visibility,
 * captions and hints back onto the widgets on show and after each change. While shown the screen
 * registers itself with the data module through setOptionsView and clears that in its destructor;
 * a close is refused when the rules' close fails.
 */
#include "ladex/setup/tfmdspsel.h"

#include "common/codes.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"
#include "platform/ui/menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ladex {

TfmDspSel::TfmDspSel(const OptionsContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), dm_(*context.dm), rules_(*context.dm, *context.messages) {
    setObjectName(QStringLiteral("fmDspSel"));
    setWindowTitle(QStringLiteral("Setup Options Selection"));

    auto* outer = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    outer->setMenuBar(menus);
    ui::MenuBuilder(*this, actions_)
        .build(menus,
               {ui::submenu({}, QStringLiteral("&File"),
                            {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { close(); })}),
                ui::submenu({}, QStringLiteral("&Edit"),
                            {ui::command(QStringLiteral("ResetCustomFieldNames1"),
                                         QStringLiteral("Reset - Custom Field Names back to defaults"),
                                         [this] { ResetFieldNames(); }),
                             ui::command(QStringLiteral("MaintainLegalStatements1"),
                                         QStringLiteral("Maintain Legal Statements"),
                                         [this] {
                                             if (context_.showLegal) context_.showLegal();
                                         })}),
                ui::helpMenu(context_.help, context_.about)});

    auto* heading = new QLabel(OptionsRules::kHeading, this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    outer->addWidget(heading);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->setToolTip(OptionsRules::kChangesAfterRestart);
    outer->addWidget(tabs_, 1);

    const QVector<OptionPage>& pages = optionPages();
    for (int p = 0; p < pages.size(); ++p) {
        const OptionPage& page = pages[p];
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget;
        inner->setObjectName(QString::fromLatin1(page.name));
        auto* box = new QVBoxLayout(inner);
        // A page whose heading is an empty string gets no heading label.
        if (*page.heading) box->addWidget(new QLabel(QString::fromLatin1(page.heading), inner));
        // Only the first and last pages carry the note that changes take effect after a restart.
        if (p == 0 || p == pages.size() - 1) {
            auto* note = new QLabel(OptionsRules::kChangesAfterRestart, inner);
            note->setStyleSheet(QStringLiteral("color: navy"));
            box->addWidget(note);
        }
        auto* grid = new QGridLayout;
        box->addLayout(grid);
        box->addStretch(1);
        // The second page is a grid of field names: a header row 0 with three column headings,
        // then one row per caption.
        const bool fieldPage = p == 1;
        if (fieldPage) {
            grid->addWidget(new QLabel(QStringLiteral("Displayed Values"), inner), 0, 1);
            grid->addWidget(new QLabel(QStringLiteral("Printed Form Values"), inner), 0, 2);
            grid->addWidget(new QLabel(QStringLiteral("Use Database Lookup"), inner), 0, 3);
        }
        // No default record is given; dbctrl, dbsys and dblbls are matched by name and any other
        // dataset name falls through to dbman.
        ui::FormBuilder builder(inner, nullptr, [this](QLatin1StringView name) -> tables::Dataset* {
            if (name == QLatin1StringView("dbctrl")) return &dm_.dbctrl;
            if (name == QLatin1StringView("dbsys")) return &dm_.dbsys;
            if (name == QLatin1StringView("dblbls")) return &dm_.dblbls;
            return &dm_.dbman;
        });
        // index counts placed controls on ordinary pages; fieldRow counts caption rows on the
        // field page and starts at 1, below the headers.
        int index = 0, fieldRow = 0;
        QString lastCaption;
        for (const ui::ControlDecl& c : page.controls) {
            QWidget* w = builder.build(c);
            const QString name = w->objectName();
            controls_.insert(name, w);
            QLabel* label = nullptr;
            // Caption edits get this form's event filter so their key presses post captions; coded
            // lists get a label beside them; check boxes are handled next.
            if (isCaptionEdit(c)) {
                w->installEventFilter(this);
            } else if (c.kind == ui::ControlKind::CodedList) {
                label = builder.label(c, w);
                labels_.insert(name, label);
            } else if (auto* b = qobject_cast<ui::DbCheckBox*>(w)) {
                // On the field page a box shows no text of its own, since the row's caption label
                // names it.
                if (!fieldPage) b->setText(QString::fromLatin1(c.caption));
                const QLatin1StringView record(c.dataset);
                if (record == QLatin1StringView("dbctrl") || record == QLatin1StringView("dbsys")) {
                    // A click is one command of the rules: the box's value and the switches tied
                    // to it are written and posted together, or, refused, none of them. The box
                    // does not write by itself, and shows what the record holds afterwards.
                    const QString field = QString::fromLatin1(c.field);
                    disconnect(b, &QCheckBox::clicked, b, nullptr);
                    connect(b, &QCheckBox::clicked, this, [this, b, field](bool ticked) {
                        rules_.boxClicked(field, ticked);
                        b->setChecked(b->ticks(b->link()->value()));
                        // A click may change switches tied to the box, so rows, captions and hints
                        // are refreshed at once.
                        applyLook();
                    });
                }
            }
            if (fieldPage) {
                // A new row starts when the caption changes or the control sits in column 0.
                // Example: captions A in column 0, A in column 1, then B in column 0 give rows 1,
                // 1 and 2.
                if (lastCaption != QLatin1String(c.caption) || c.column == 0) {
                    ++fieldRow;
                    lastCaption = QString::fromLatin1(c.caption);
                    grid->addWidget(new QLabel(lastCaption, inner), fieldRow, 0);
                }
                grid->addWidget(w, fieldRow, c.column + 1);
            } else if (label) {
                grid->addWidget(label, index, 0);
                grid->addWidget(w, index, 1);
                ++index;
            } else {
                // The display page shows its boxes in two columns.
                if (p == 0)
                    grid->addWidget(w, index / 2, index % 2);
                else
                    grid->addWidget(w, index, 0, 1, 2);
                // On the display page index 0 to 3 land at (0,0), (0,1), (1,0), (1,1); other pages
                // give each box a whole row spanning both columns.
                ++index;
            }
        }
        // Set only after the page is filled; with widgetResizable the inner page stretches to the
        // scroll area's width.
        scroll->setWidget(inner);
        tabs_->addTab(scroll, QString::fromLatin1(page.caption));
    }
    // Leaving the blank-forms box re-decides whether the margin row is shown; see eventFilter.
    if (QWidget* blank = controls_.value(QString(common::sysflag::kBlankFormsDotMatrix)))
        blank->installEventFilter(this);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    controls_.insert(close->objectName(), close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    outer->addWidget(close, 0, Qt::AlignRight);

    ui::FormBehaviour::enterMovesFocus(this);
    ui::FormBehaviour::setMessageService(this, context_.messages);
    ui::PlacementStore::attach(this, QStringLiteral("DspSel"));
    resize(820, 640);
}

TfmDspSel::~TfmDspSel() {
    // Clears the registration made in showEvent so the data module is not left pointing at a
    // destroyed screen.
    dm_.setOptionsView(nullptr);
}

// A labelled row's caption is its label's text, otherwise the button's own text; anything else
// gives an empty string.
QString TfmDspSel::captionOf(const QString& name) const {
    if (QLabel* l = labels_.value(name)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.value(name))) return b->text();
    return QString();
}

// Hides or shows the control and its label together; a name with neither is ignored.
void TfmDspSel::setRowVisible(const QString& name, bool visible) {
    if (QWidget* w = controls_.value(name)) w->setVisible(visible);
    if (QLabel* l = labels_.value(name)) l->setVisible(visible);
}

// Names in the look that match no widget here are skipped, and captions go to the label when there
// is one, else to the button.
void TfmDspSel::applyLook() {
    const OptionsLook look = rules_.look();
    for (auto it = look.visible.cbegin(); it != look.visible.cend(); ++it) setRowVisible(it.key(), it.value());
    for (auto it = look.captions.cbegin(); it != look.captions.cend(); ++it) {
        if (QLabel* l = labels_.value(it.key()))
            l->setText(it.value());
        else if (auto* b = qobject_cast<QAbstractButton*>(controls_.value(it.key())))
            b->setText(it.value());
    }
    for (auto it = look.hints.cbegin(); it != look.hints.cend(); ++it)
        if (QWidget* w = controls_.value(it.key())) w->setToolTip(it.value());
    // Product ID search is enabled only while the product-ids flag is off, and left as it is when
    // dbsys is closed.
    if (dm_.dbsys.isOpen()) setProdIdSearchEnabled(!dm_.dbsys.asBool(common::sysflag::kProductIds));
}

void TfmDspSel::setProdIdSearchEnabled(bool enabled) {
    if (QWidget* w = controls_.value(QStringLiteral("echkProdIDUse"))) w->setEnabled(enabled);
}

void TfmDspSel::setUserLevelResetVisible(bool visible) {
    setRowVisible(QStringLiteral("echkAllowUserLevelReset"), visible);
}

void TfmDspSel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Registered before the look is applied, so the first display already matches the stored
    // records.
    dm_.setOptionsView(this);
    applyLook();
}

void TfmDspSel::closeEvent(QCloseEvent* event) {
    // A post the table refuses is shown and the screen stays open.
    if (!rules_.close()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfmDspSel::ResetFieldNames() {
    // The look is refreshed only when the rules report that the reset went through.
    if (rules_.resetFieldNames()) applyLook();
}

void TfmDspSel::BlankFormsExit() {
    // The rules decide whether the left margin row is shown; focus then moves to that field, or,
    // when it is hidden, to remove box shading.
    const bool shown = rules_.marginShown();
    setRowVisible(QString(common::sysflag::kAdjustMarginLeft), shown);
    QWidget* next =
        controls_.value(QString(shown ? common::sysflag::kAdjustMarginLeft : common::sysflag::kRemoveBoxShading));
    if (next) next->setFocus();
}

// The event is always passed on to the base filter, so neither a key press nor a focus-out is
// swallowed here.
bool TfmDspSel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const ui::ControlDecl* control = findOptionControl(watched->objectName());
        if (control && isCaptionEdit(*control)) rules_.postCaptions();
    } else if (event->type() == QEvent::FocusOut &&
               watched == controls_.value(QString(common::sysflag::kBlankFormsDotMatrix))) {
        BlankFormsExit();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ladex

#include "moc_tfmdspsel.cpp"
