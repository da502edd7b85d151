/*
 * Builds the questionnaire window from the page declarations: one tab per page, with Back, Next
 * and Exit below. Each page is laid out as a two-column grid of boxes, as TabSheet7's four-column
 * grid of caption pairs, or as a form of captioned rows. Every control is made by the form builder
 * against the dataset the questionnaire returns for its record name, and is kept by object name in
 * controls_ so the page-show rules can find it later. The first show opens the data, and if that
 * fails the window closes itself before tab changes are ever connected. Each tab change runs
 * TabSheetShow, which sets captions and visibility and asks the questionnaire for a page's buttons
 * and focus; Next and Back first check the current page's number fields, and Exit works only on
 * the last page.
 */
#include "tfmmain.h"

#include "picturedialog.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/ui/codelist.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/numberentry.h"
#include "tools/common/toolform.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace setupquiz {

namespace {

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 6);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// A page of check boxes only: in two columns, in tab order down the first and then the second.
bool onlyBoxes(const Page& page) {
    // A page with no controls does not count as all boxes, so it gets the plain form layout.
    if (page.controls.isEmpty()) return false;
    for (const ui::ControlDecl& c : page.controls)
        if (c.kind != ui::ControlKind::Check) return false;
    return true;
}

}  // namespace

// Every page is built up front, but the data is not opened here; that waits for the first show, in
// FormShow.
Tfmmain::Tfmmain(sys::Settings& settings, ui::MessageService& messages, sys::Launcher& launcher,
                 PictureDialog& pictures, QWidget* parent)
    : QMainWindow(parent), settings_(settings), messages_(messages), pictures_(pictures), quiz_(messages, launcher) {
    setObjectName(QStringLiteral("fmmain"));
    setWindowTitle(QString::fromLatin1(caption::kForm));

    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Tabs are added in declaration order, so tab index i is page i + 1, which currentPage and
    // TabSheetShow rely on.
    for (const Page& page : questionnairePages()) PageControl1->addTab(buildPage(page), QString::fromLatin1(page.tab));
    box->addWidget(PageControl1, 1);

    btnBack = tools::formButton(QStringLiteral("Back"), QStringLiteral("btnBack"), central);
    btnNext = tools::formButton(QStringLiteral("Next"), QStringLiteral("btnNext"), central);
    btnExit = tools::formButton(QStringLiteral("Exit"), QStringLiteral("btnExit"), central);
    box->addLayout(tools::centredButtonRow({btnBack, btnNext, btnExit}));
    setCentralWidget(central);

    connect(btnNext, &QPushButton::clicked, this, &Tfmmain::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &Tfmmain::btnBackClick);
    connect(btnExit, &QPushButton::clicked, this, &Tfmmain::btnExitClick);

    resize(840, 760);
    tools::centreOnScreen(*this);
}

Tfmmain::~Tfmmain() = default;

// The scroll wrapping at the end matters for lookups: in the tab, the widget that carries the
// sheet's name is the scroll area, not the sheet.
QWidget* Tfmmain::buildPage(const Page& page) {
    auto* sheet = new QWidget;
    auto* body = new QWidget(sheet);
    // Each control writes the record its declaration names as its dataset.
    ui::FormBuilder builder(body, nullptr, [this](QLatin1StringView name) { return quiz_.dataset(name); });
    sheet->setObjectName(QString::fromLatin1(page.sheet));
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(heading(QString::fromLatin1(page.heading), sheet));
    // An empty text adds neither a label nor the spacing under it.
    if (*page.text) {
        auto* text = new QLabel(QString::fromLatin1(page.text), sheet);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        // On a page with no controls, or one led by the closing option, the text is a larger note;
        // above any other controls it is a bold dark-red warning.
        if (page.controls.isEmpty() || page.controls.first().kind == ui::ControlKind::Option) {
            QFont font = text->font();
            font.setPointSize(font.pointSize() + 2);
            text->setFont(font);
        } else {
            text->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
        }
        column->addWidget(text);
        column->addSpacing(12);
    }

    if (onlyBoxes(page)) {
        auto* grid = new QGridLayout(body);
        // Rows per column, rounded up: with 7 boxes half is 4, so boxes 0 to 3 fill column 0 and
        // boxes 4 to 6 fill column 1, since i % half gives the row and i / half the column.
        const int half = (int(page.controls.size()) + 1) / 2;
        for (int i = 0; i < page.controls.size(); ++i)
            grid->addWidget(buildControl(builder, page.controls[i]), i % half, i / half);
    } else if (QLatin1String(page.sheet) == QLatin1String("TabSheet7")) {
        // Pairs of captions: what the screen shows and what the printed bill shows.
        auto* grid = new QGridLayout(body);
        // Only whole pairs are laid out: the test i + 1 < size stops before a control that has no
        // partner.
        for (int i = 0; i + 1 < page.controls.size(); i += 2) {
            const ui::ControlDecl& display = page.controls[i];
            const ui::ControlDecl& printed = page.controls[i + 1];
            // Pair i / 2 takes one row, with the display caption and control in columns 0 and 1
            // and the printed ones in 2 and 3. For example, controls 4 and 5 go on row 2.
            grid->addWidget(new QLabel(QString::fromLatin1(display.caption), body), i / 2, 0);
            grid->addWidget(buildControl(builder, display), i / 2, 1);
            grid->addWidget(new QLabel(QString::fromLatin1(printed.caption), body), i / 2, 2);
            grid->addWidget(buildControl(builder, printed), i / 2, 3);
        }
    } else {
        auto* form = new QFormLayout(body);
        // Boxes on TabSheet8 are collected here and added below all the other rows once the loop
        // ends.
        auto* boxes = new QGridLayout;
        int boxCount = 0;
        for (const ui::ControlDecl& c : page.controls) {
            // buildControl has already set each box's text to its caption, and the branches below
            // either keep that text or move it to the row label.
            QWidget* w = buildControl(builder, c);
            if (c.kind == ui::ControlKind::Check && QLatin1String(page.sheet) == QLatin1String("TabSheet8")) {
                // Long captions: one column.
                boxes->addWidget(w, boxCount, 0);
                ++boxCount;
            } else if (c.kind == ui::ControlKind::Check) {
                // A box among the fields: captioned on the left like them.
                static_cast<QCheckBox*>(w)->setText(QString());
                form->addRow(QString::fromLatin1(c.caption), w);
            } else if (c.kind == ui::ControlKind::Option) {
                // An option spans the whole row and gets no caption on the left.
                form->addRow(w);
            } else if (QLatin1String(c.name) == QLatin1String(control::kDotHazRegNo)) {
                // This caption starts empty. TabSheetShow fills it from the questionnaire each
                // time page 4 is shown.
                lblDOTHazRegNo = new QLabel(body);
                lblDOTHazRegNo->setObjectName(QString::fromLatin1(control::kDotHazCaption));
                form->addRow(lblDOTHazRegNo, w);
            } else if (c.kind == ui::ControlKind::Image) {
                auto* row = new QHBoxLayout;
                row->addWidget(w);
                auto* note = new QLabel(QString::fromLatin1(caption::kLogoNote), body);
                note->setWordWrap(true);
                note->setMaximumWidth(160);
                row->addWidget(note);
                row->addStretch(1);
                form->addRow(QString::fromLatin1(c.caption), row);
            } else {
                if (c.kind == ui::ControlKind::LinkedList) w->setMaximumWidth(260);
                form->addRow(QString::fromLatin1(c.caption), w);
            }
        }
        // The collected boxes become one row after all the fields, and only if the page had any.
        if (boxCount > 0) form->addRow(boxes);
    }
    column->addWidget(body);
    column->addStretch(1);
    if (QLatin1String(page.sheet) == QLatin1String("TabSheet6") ||
        QLatin1String(page.sheet) == QLatin1String("TabSheet8")) {
        // The long pages scroll rather than stretch the window.
        auto* scroll = new QScrollArea;
        // The scroll area takes the page's name because it is what the tab holds. The inner sheet
        // gets a Body suffix so that the name is not held twice.
        scroll->setObjectName(QString::fromLatin1(page.sheet));
        sheet->setObjectName(QString::fromLatin1(page.sheet) + QStringLiteral("Body"));
        scroll->setWidget(sheet);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The page's own background shows through, as on the other pages.
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        return scroll;
    }
    return sheet;
}

// Builds one control, wires it according to its kind, and records it in controls_ under the object
// name the builder gave it. The lambdas keep a reference to the declaration row, not a copy of it.
QWidget* Tfmmain::buildControl(ui::FormBuilder& builder, const ui::ControlDecl& row) {
    QWidget* widget = builder.build(row);
    // A table error in a control's write is said through the form's messages.
    if (auto* link = widget->findChild<ui::FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
        link->setMessageService(&messages_);
    switch (row.kind) {
        case ui::ControlKind::Number:
        case ui::ControlKind::Decimal: {
            auto* number = static_cast<ui::NumberEntry*>(widget);
            number->setMaximumWidth(180);
            // numbers_ holds what numbersStored checks before the form leaves a page or finishes.
            numbers_.append(number);
            break;
        }
        case ui::ControlKind::Check: {
            auto* check = static_cast<QCheckBox*>(widget);
            check->setText(QString::fromLatin1(row.caption));
            // clicked is emitted for user clicks, not for setChecked, so a value loaded into a box
            // does not reach the questionnaire's box rules.
            connect(check, &QCheckBox::clicked, this, [this, &row](bool ticked) { quiz_.boxClicked(row, ticked); });
            break;
        }
        case ui::ControlKind::LinkedList:
            connect(static_cast<ui::CodeList*>(widget), &ui::CodeList::chosen, this,
                    [this, &row] { quiz_.listChosen(row); });
            break;
        case ui::ControlKind::LinkedSpin:
            widget->setMaximumWidth(80);
            break;
        case ui::ControlKind::Image: {
            // eLogo and the Load and Delete actions belong to the last image control built.
            eLogo = static_cast<ui::DbImage*>(widget);
            eLogo->setScaledContents(true);  // the logo fills its area
            eLogo->setFixedSize(220, 110);
            eLogo->setFrameShape(QFrame::StyledPanel);
            // With ActionsContextMenu, the right-click menu lists the widget's own actions, which
            // here are Load and Delete.
            eLogo->setContextMenuPolicy(Qt::ActionsContextMenu);
            LoadLogo1 = new QAction(QStringLiteral("Load"), eLogo);
            LoadLogo1->setObjectName(QStringLiteral("LoadLogo1"));
            DeleteLogo1 = new QAction(QStringLiteral("Delete"), eLogo);
            DeleteLogo1->setObjectName(QStringLiteral("DeleteLogo1"));
            eLogo->addAction(LoadLogo1);
            eLogo->addAction(DeleteLogo1);
            connect(LoadLogo1, &QAction::triggered, this, &Tfmmain::LoadLogoClick);
            connect(DeleteLogo1, &QAction::triggered, this, &Tfmmain::DeleteLogoClick);
            break;
        }
        case ui::ControlKind::Option:
            // The closing box: the program starts after Exit unless it is unticked.
            erunbol = static_cast<QCheckBox*>(widget);
            erunbol->setChecked(true);
            break;
        default:
            break;
    }
    // A later control with the same object name would replace the earlier one in this map.
    controls_.insert(widget->objectName(), widget);
    return widget;
}

// FormShow runs only on the first show, so later shows, such as after a minimise, change nothing.
void Tfmmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfmmain::closeEvent(QCloseEvent* event) {
    // Ended any other way than by Exit: only what the controls already posted stays.
    if (!finished_) quiz_.closeTables();
    event->accept();
}

void Tfmmain::FormShow() {
    // The data folder comes from the settings. A failed open leaves the form unconnected to tab
    // changes and closes it.
    if (!quiz_.openData(settings_.string(common::kDataFolder.key()))) {
        ended_ = true;
        // The program ends: the form closes once the start is over, and with it the program.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // UniqueConnection stops a repeated FormShow from connecting again, which would run
    // TabSheetShow twice for each change.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tfmmain::onPageChanged, Qt::UniqueConnection);
    // setCurrentIndex(0) on tab 0 emits no currentChanged, so page 1's show is run directly;
    // otherwise the change itself runs it.
    if (PageControl1->currentIndex() != 0)
        PageControl1->setCurrentIndex(0);
    else
        TabSheetShow(1);
    // In both branches TabSheetShow has already run for page 1, so these lines override its button
    // settings: at the start only Next shows.
    btnExit->setVisible(false);
    btnBack->setVisible(false);
    btnNext->setFocus();
}

int Tfmmain::currentPage() const {
    return PageControl1->currentIndex() + 1;
}

// After an end at the start, no page rules run.
void Tfmmain::onPageChanged(int index) {
    if (!ended_) TabSheetShow(index + 1);
}

void Tfmmain::TabSheetShow(int page) {
    // Every showing is counted, and pageShows reads a page that has never been shown as 0.
    pageShows_[page] += 1;
    // Page 4 holds the hazmat registration field, and its caption is fetched again on every show.
    if (page == 4 && lblDOTHazRegNo) lblDOTHazRegNo->setText(quiz_.dotHazCaption());
    if (page == kDisplayOptionsPage) {
        const Questionnaire::DisplayLook look = quiz_.displayLook();
        // A lookup that finds no control skips only that adjustment.
        if (QWidget* batch = control(QStringLiteral("chkBatchLabels"))) {
            static_cast<QCheckBox*>(batch)->setText(look.batchLabelsCaption);
            batch->setVisible(look.batchLabelsShown);
        }
        // The visibility of chkHazmat is set here and its caption just below.
        for (const char* name : {"chkShowUM", "chkTwoUM", "chkHazmat"})
            if (QWidget* w = control(QLatin1String(name))) w->setVisible(look.unitOptionsShown);
        if (QWidget* hazmat = control(QStringLiteral("chkHazmat")))
            static_cast<QCheckBox*>(hazmat)->setText(look.hazmatCaption);
        if (QWidget* dot = control(QStringLiteral("chkShowDOTReg")))
            static_cast<QCheckBox*>(dot)->setText(look.dotRegCaption);
    }
    // The questionnaire decides, for each page number, which buttons show and which field takes
    // focus.
    const Questionnaire::PageLook look = Questionnaire::pageLook(page);
    btnBack->setVisible(look.back);
    btnNext->setVisible(look.next);
    btnExit->setVisible(look.exit);
    // An empty focus name leaves focus where it is. findChild searches the whole form by object
    // name, and no match is skipped.
    if (!look.focus.isEmpty()) {
        if (QWidget* w = findChild<QWidget*>(look.focus)) {
            w->setFocus();
            // The answer there is offered for typing over.
            if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
        }
    }
}

// Page 0 checks every number field on every page, and page n checks only those inside tab n - 1.
// At the first field that does not confirm a stored number, its tab becomes current (which runs
// that page's show), the field takes focus, and false stops the move.
bool Tfmmain::numbersStored(int page) {
    const QWidget* sheet = page > 0 ? PageControl1->widget(page - 1) : nullptr;
    for (ui::NumberEntry* n : numbers_)
        if ((page == 0 || (sheet && sheet->isAncestorOf(n))) && !n->confirmStored()) {
            for (int i = 0; i < PageControl1->count(); ++i)
                if (PageControl1->widget(i)->isAncestorOf(n)) PageControl1->setCurrentIndex(i);
            n->setFocus();
            return false;
        }
    return true;
}

// Changing the tab runs TabSheetShow through currentChanged. On the last tab, Next does nothing.
void Tfmmain::btnNextClick() {
    if (!numbersStored(currentPage())) return;
    if (PageControl1->currentIndex() + 1 < PageControl1->count())
        PageControl1->setCurrentIndex(PageControl1->currentIndex() + 1);
}

// On the first tab, Back only checks the numbers.
void Tfmmain::btnBackClick() {
    if (!numbersStored(currentPage())) return;
    if (PageControl1->currentIndex() > 0) PageControl1->setCurrentIndex(PageControl1->currentIndex() - 1);
}

// Exit acts only on the finished page, after the number fields of all pages confirm. A refused
// finish leaves the form open with finished_ still false.
void Tfmmain::btnExitClick() {
    if (currentPage() != kFinishedPage || !numbersStored(0)) return;
    if (!quiz_.finish(erunbol->isChecked())) return;
    // finished_ is set before close() so that closeEvent does not call closeTables.
    finished_ = true;
    close();
}

void Tfmmain::LoadLogoClick() {
    // An empty file name loads nothing.
    const QString file = pictures_.choosePicture(QStringLiteral("Bitmaps (*.bmp)"));
    if (!file.isEmpty()) quiz_.loadLogo(file);
}

void Tfmmain::DeleteLogoClick() {
    quiz_.deleteLogo();
}

}  // namespace setupquiz

#include "moc_tfmmain.cpp"
