/*
 * Builds a four-page wizard that reads a source file into the setup's dataset. The file page
 * gathers format, path and options, and the mapping page pairs each non-AutoInc field with a
 * source column. The preview page converts up to twenty rows, and the result page reports the run.
 * ImportWizardPage forwards Qt's page hooks to the wizard: leaving the file page reads the
 * source's columns into columns_, entering the mapping page builds its grid from them, and leaving
 * the preview page runs the import. A mapping loaded from a preset before the grid has rows waits
 * in pendingMapping_. The file is reopened through openSource from the current widget values each
 * time it is read.
 */
#include "platform/exchange/importwizard.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/exchange/formats.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange {

// Returns true when step finishes. Only ExchangeError is caught and shown, so any other exception
// thrown by step propagates to the caller.
bool runOrShow(ui::MessageService& messages, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const ExchangeError& e) {
        messages.error(e.message());
        return false;
    }
}

// Each button's lambda captures the combo and reads its current text at click time, so a name
// typed but not yet in the list is passed as typed. The connection uses owner as context, so it is
// dropped when owner is destroyed. The combo is handed back through box because the return value
// is the layout.
QLayout* presetRow(QWidget* owner, QComboBox** box,
                   const QVector<std::tuple<QString, QString, std::function<void(const QString&)>>>& commands) {
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("cbPreset"));
    list->setEditable(true);
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    for (const auto& [caption, name, run] : commands) {
        auto* button = new QPushButton(caption);
        button->setObjectName(name);
        QObject::connect(button, &QPushButton::clicked, owner, [list, run] { run(list->currentText()); });
        row->addWidget(button);
    }
    *box = list;
    return row;
}

// A function-local static, built on the first call and shared. The char is stored as int item data
// in the delimiter combo, and applyPreset finds it again with findData(int(char)).
const QVector<QPair<QString, char>>& delimiterChoices() {
    static const QVector<QPair<QString, char>> choices{{QStringLiteral("Comma"), ','},
                                                       {QStringLiteral("Semicolon"), ';'},
                                                       {QStringLiteral("Tab"), '\t'},
                                                       {QStringLiteral("Pipe"), '|'}};
    return choices;
}

// A page whose checks and set-up are the wizard's.
class ImportWizardPage : public QWizardPage {
public:
    // The id decides which wizard hooks the page calls. It must equal the Page id under which
    // setPage registers the page.
    ImportWizardPage(ImportWizard* wizard, int id) : wizard_(wizard), id_(id) {}
    // Runs each time the page is entered through Next, so the mapping grid and the preview reflect
    // the current file and options.
    void initializePage() override {
        if (id_ == ImportWizard::MappingPage) wizard_->fillMapping();
        if (id_ == ImportWizard::PreviewPage) wizard_->fillPreview();
    }
    // Returning false keeps the wizard on the page: the file page stays until its columns are
    // read. runImport always returns true, so the wizard moves to the result page even when the
    // import stopped.
    bool validatePage() override {
        if (id_ == ImportWizard::FilePage) return wizard_->readColumns();
        if (id_ == ImportWizard::PreviewPage) return wizard_->runImport();
        return true;
    }
    // Only the result page can be incomplete: it counts as complete once result_ holds an outcome.
    bool isComplete() const override { return id_ != ImportWizard::ResultPage || wizard_->result_.has_value(); }

private:
    ImportWizard* wizard_;
    int id_;
};

namespace {

// Upper bound on the rows fillPreview reads; a shorter file gives fewer rows.
constexpr int kPreviewRows = 20;

}  // namespace

// Pages are registered under their Page ids so that ImportWizardPage's id checks line up. The
// presets are refreshed last because loading one writes to the format, option and mapping widgets,
// which must all exist by then.
ImportWizard::ImportWizard(const ImportWizardSetup& setup, QWidget* parent)
    : QWizard(parent), setup_(setup), store_(setup.presetFolder, PresetStore::Kind::Import) {
    setObjectName(QStringLiteral("smi"));
    setWindowTitle(setup.caption);
    setWizardStyle(QWizard::ClassicStyle);
    // The result page then offers neither Back nor Cancel, so a finished run cannot be repeated
    // from the wizard.
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::NoCancelButtonOnLastPage);

    // ---- file, format and options ----
    auto* filePage = new ImportWizardPage(this, FilePage);
    filePage->setTitle(QStringLiteral("Source file"));
    filePage->setSubTitle(QStringLiteral("Choose the file to import, its format and how it is laid out."));
    auto* form = new QFormLayout(filePage);
    // Load and Delete act on the text in the editable preset combo, whether or not it names a
    // stored preset.
    form->addRow(QStringLiteral("Preset:"), presetRow(this, &preset_,
                                                      {{QStringLiteral("Load"), QStringLiteral("btnLoadSpec"),
                                                        [this](const QString& name) { loadPreset(name); }},
                                                       {QStringLiteral("Delete"), QStringLiteral("btnDeleteSpec"),
                                                        [this](const QString& name) { deletePreset(name); }}}));

    format_ = new QComboBox;
    format_->setObjectName(QStringLiteral("cbFormat"));
    // Ids that findImportFormat does not know are dropped. Each item carries the format id as
    // data, which options, browse, openSource and preset read back.
    for (const QString& id : setup.formats)
        if (const ImportFormat* f = findImportFormat(id)) format_->addItem(f->caption, f->id);
    form->addRow(QStringLiteral("Format:"), format_);

    file_ = new QLineEdit;
    file_->setObjectName(QStringLiteral("eFile"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, &ImportWizard::browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("File:"), fileRow);

    titleRow_ = new QCheckBox(QStringLiteral("The first row names the columns"));
    titleRow_->setObjectName(QStringLiteral("chkTitleRow"));
    form->addRow(QString(), titleRow_);
    delimiter_ = new QComboBox;
    delimiter_->setObjectName(QStringLiteral("cbDelimiter"));
    for (const auto& [caption, c] : delimiterChoices()) delimiter_->addItem(caption, int(c));
    form->addRow(QStringLiteral("Delimiter:"), delimiter_);
    widths_ = new QLineEdit;
    widths_->setObjectName(QStringLiteral("eWidths"));
    widths_->setPlaceholderText(QStringLiteral("10,30,8"));
    form->addRow(QStringLiteral("Column widths:"), widths_);
    sheet_ = new QLineEdit;
    sheet_->setObjectName(QStringLiteral("eSheet"));
    sheet_->setPlaceholderText(QStringLiteral("the first"));
    form->addRow(QStringLiteral("Sheet or table:"), sheet_);
    // Shows only the option rows the chosen format uses. For example, "text" shows delimiter and
    // title row, "fixed" shows widths and title row, and "excel" shows title row and sheet.
    // "dbase" and "xml" show none of the four.
    auto showOptions = [this, form] {
        const QString id = format_->currentData().toString();
        const bool text = id == QLatin1String("text");
        const bool fixed = id == QLatin1String("fixed");
        // A workbook's first row may name its columns as a text file's may; the other formats
        // name their columns themselves.
        const bool sheet =
            id == QLatin1String("excel") || id == QLatin1String("lotus") || id == QLatin1String("quattro");
        form->setRowVisible(delimiter_, text);
        form->setRowVisible(widths_, fixed);
        form->setRowVisible(titleRow_, text || fixed || sheet);
        form->setRowVisible(sheet_, !text && !fixed && id != QLatin1String("dbase") && id != QLatin1String("xml"));
    };
    // Runs again on each format change, and is called once here so that the first format's rows
    // are already right.
    connect(format_, &QComboBox::currentIndexChanged, this, showOptions);
    showOptions();
    setPage(FilePage, filePage);

    // ---- mapping ----
    auto* mappingPage = new ImportWizardPage(this, MappingPage);
    mappingPage->setTitle(QStringLiteral("Mapping"));
    mappingPage->setSubTitle(QStringLiteral("Choose the column of the file that fills each field of the table."));
    auto* mappingLayout = new QVBoxLayout(mappingPage);
    // Column 0 holds read-only field names and column 1 a combo per row; fillMapping places both.
    mapping_ = new QTableWidget(0, 2);
    mapping_->setObjectName(QStringLiteral("grdMapping"));
    mapping_->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Column of the file")});
    mapping_->horizontalHeader()->setStretchLastSection(true);
    mapping_->verticalHeader()->hide();
    mappingLayout->addWidget(mapping_, 1);
    auto* save = new QPushButton(QStringLiteral("Save Preset"));
    save->setObjectName(QStringLiteral("btnSaveSpec"));
    // Saves under the name typed in the preset combo on the file page, with whatever preset()
    // assembles, including this grid's mapping.
    connect(save, &QPushButton::clicked, this, [this] { savePreset(preset_->currentText()); });
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(save);
    mappingLayout->addLayout(saveRow);
    setPage(MappingPage, mappingPage);

    // ---- preview and run ----
    auto* previewPage = new ImportWizardPage(this, PreviewPage);
    previewPage->setTitle(QStringLiteral("Preview"));
    previewPage->setSubTitle(QStringLiteral("The first rows as they will be stored. Next imports the file."));
    auto* previewLayout = new QVBoxLayout(previewPage);
    preview_ = new QTableWidget;
    preview_->setObjectName(QStringLiteral("grdPreview"));
    // The preview only shows converted values; edits would not reach the import, which rereads the
    // file.
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewLayout->addWidget(preview_, 1);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lblStatus"));
    previewLayout->addWidget(status_);
    // Hidden until runImport shows it for the duration of the run.
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("pbProgress"));
    progress_->setVisible(false);
    previewLayout->addWidget(progress_);
    setPage(PreviewPage, previewPage);

    // ---- result ----
    auto* resultPage = new ImportWizardPage(this, ResultPage);
    resultPage->setTitle(QStringLiteral("Result"));
    auto* resultLayout = new QVBoxLayout(resultPage);
    resultText_ = new QLabel;
    resultText_->setObjectName(QStringLiteral("lblResult"));
    resultText_->setWordWrap(true);
    resultLayout->addWidget(resultText_);
    resultLayout->addStretch(1);
    setPage(ResultPage, resultPage);

    refreshPresets(setup.presetName);
    // If a preset stored under the default name exists (ignoring case), its choices are applied at
    // once; otherwise the widgets keep their defaults.
    if (store_.names().contains(preset_->currentText(), Qt::CaseInsensitive)) loadPreset(preset_->currentText());
}

// Widths keep only positive integers. For example, "10, x,0,8" splits into "10", " x", "0" and
// "8"; " x" fails toInt and 0 fails n > 0, giving [10, 8]. Empty pieces such as ",," are removed
// by SkipEmptyParts.
ExchangeOptions ImportWizard::options() const {
    ExchangeOptions o;
    o.delimiter = char(delimiter_->currentData().toInt());
    o.titleRow = titleRow_->isChecked();
    for (const QString& w : widths_->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = w.trimmed().toInt(&ok);
        if (ok && n > 0) o.widths << n;
    }
    o.sheet = sheet_->text().trimmed();
    return o;
}

// While the grid has no rows, the mapping still waiting from a loaded preset is returned instead
// of an empty one.
Preset ImportWizard::preset() const {
    Preset s;
    s.format = format_->currentData().toString();
    s.options = options();
    s.mapping = mapping_->rowCount() > 0 ? currentMapping() : pendingMapping_;
    return s;
}

// Format and delimiter stay unchanged when the preset's value is not among the offered items.
// Setting the format index fires showOptions, so the option rows already match the preset's
// format. The mapping goes to pendingMapping_, which fillMapping uses only while the grid is still
// empty.
void ImportWizard::applyPreset(const Preset& chosen) {
    const int f = format_->findData(chosen.format);
    if (f >= 0) format_->setCurrentIndex(f);
    const int d = delimiter_->findData(int(chosen.options.delimiter));
    if (d >= 0) delimiter_->setCurrentIndex(d);
    titleRow_->setChecked(chosen.options.titleRow);
    QStringList w;
    for (int n : chosen.options.widths) w << QString::number(n);
    widths_->setText(w.join(QLatin1Char(',')));
    sheet_->setText(chosen.options.sheet);
    pendingMapping_ = chosen.mapping;
    if (mapping_->rowCount() > 0) fillMapping();
}

// If store_.load throws an ExchangeError, applyPreset never runs, so the widgets keep their values
// while the error is shown.
bool ImportWizard::loadPreset(const QString& name) {
    return runOrShow(*setup_.messages, [&] { applyPreset(store_.load(name)); });
}

// The typed name is normalised by cleanName before saving, and the list is rebuilt with that
// cleaned name selected.
bool ImportWizard::savePreset(const QString& name) {
    return runOrShow(*setup_.messages, [&] {
        const QString clean = store_.cleanName(name);
        store_.save(clean, preset());
        refreshPresets(clean);
    });
}

// After removal, the combo shows the setup's default name again, which refreshPresets keeps in the
// list even when no preset is stored under it.
bool ImportWizard::deletePreset(const QString& name) {
    return runOrShow(*setup_.messages, [&] {
        store_.remove(name);
        refreshPresets(setup_.presetName);
    });
}

// The default name is prepended unless a stored name equals it ignoring case. setCurrentText on
// this editable combo also accepts a select that is not in the list.
void ImportWizard::refreshPresets(const QString& select) {
    preset_->clear();
    QStringList names = store_.names();
    if (!names.contains(setup_.presetName, Qt::CaseInsensitive)) names.prepend(setup_.presetName);
    preset_->addItems(names);
    preset_->setCurrentText(select);
}

// The dialog starts from the current path and uses the format's filter, or all files when the id
// is unknown. Cancelling returns an empty path, which leaves the field as it was.
void ImportWizard::browse() {
    const ImportFormat* f = findImportFormat(format_->currentData().toString());
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), file_->text(),
                                                      f ? f->filter : QStringLiteral("All files (*)"));
    if (!path.isEmpty()) file_->setText(path);
}

// Opens a new reader on each call from the current format, trimmed path and options. Preview and
// import therefore pick up changes made after going back to the file page.
std::unique_ptr<RowReader> ImportWizard::openSource() {
    return openReader(format_->currentData().toString(), file_->text().trimmed(), options());
}

// An empty path is refused before any open. Otherwise the reader is discarded right after its
// columns are stored for fillMapping. A failing open or read is shown, and the wizard stays on the
// file page.
bool ImportWizard::readColumns() {
    if (file_->text().trimmed().isEmpty()) {
        setup_.messages->error(QStringLiteral("Choose the file to import."));
        return false;
    }
    return runOrShow(*setup_.messages, [this] { columns_ = openSource()->columns(); });
}

// Priority for each field: a previous choice (from the grid if it has rows, else from a loaded
// preset) wins when its column still exists in columns_. Columns are matched by name only when
// there is no previous mapping at all. For example, previous [{"Cust","Name"}] with columns
// ["Cust","Town"] selects Cust for Name and leaves a field called Town blank.
void ImportWizard::fillMapping() {
    const Mapping previous = mapping_->rowCount() > 0 ? currentMapping() : pendingMapping_;
    QVector<tables::FieldDef> fields;
    for (const tables::FieldDef& f : setup_.dataset->fields())
        if (f.type != tables::FieldType::AutoInc) fields << f;
    const Mapping byName = mappingByName(columns_, fields);
    mapping_->setRowCount(int(fields.size()));
    for (int r = 0; r < fields.size(); ++r) {
        auto* name = new QTableWidgetItem(fields[r].name);
        name->setFlags(Qt::ItemIsEnabled);
        mapping_->setItem(r, 0, name);
        auto* box = new QComboBox;
        // The leading empty item means the field is not imported; currentMapping drops rows left
        // on it.
        box->addItem(QString());
        box->addItems(columns_);
        QString chosen;
        // Previous entries match the field ignoring case; if several do, the last one wins.
        for (const FieldMapping& m : previous)
            if (m.field.compare(fields[r].name, Qt::CaseInsensitive) == 0 && columns_.contains(m.column))
                chosen = m.column;
        if (previous.isEmpty())
            for (const FieldMapping& m : byName)
                if (m.field == fields[r].name) chosen = m.column;
        // A name that is not an item leaves this non-editable combo on its empty first item.
        box->setCurrentText(chosen);
        mapping_->setCellWidget(r, 1, box);
    }
    mapping_->resizeColumnToContents(0);
}

// Pairs come out in grid order, which is the dataset's field order, as {column, field}. Rows
// without a combo or on the empty item are skipped.
Mapping ImportWizard::currentMapping() const {
    Mapping m;
    for (int r = 0; r < mapping_->rowCount(); ++r) {
        const auto* box = qobject_cast<QComboBox*>(mapping_->cellWidget(r, 1));
        if (box && !box->currentText().isEmpty()) m.push_back({box->currentText(), mapping_->item(r, 0)->text()});
    }
    return m;
}

// Headers are the mapped field names. Each cell is converted with fieldValue and shown as
// fieldText renders the value. When conversion fails or no field of that name is found, the raw
// text is shown in red with the reason as tooltip. An ExchangeError stops filling and its message
// goes to the status label; rows already added stay.
void ImportWizard::fillPreview() {
    const Mapping m = currentMapping();
    preview_->clear();
    preview_->setColumnCount(int(m.size()));
    QStringList headers;
    for (const FieldMapping& f : m) headers << f.field;
    preview_->setHorizontalHeaderLabels(headers);
    preview_->setRowCount(0);
    status_->clear();
    try {
        auto reader = openSource();
        const QStringList columns = reader->columns();
        QStringList row;
        for (int r = 0; r < kPreviewRows && reader->next(row); ++r) {
            preview_->insertRow(r);
            for (int c = 0; c < m.size(); ++c) {
                const tables::FieldDef* def = nullptr;
                for (const tables::FieldDef& f : setup_.dataset->fields())
                    if (f.name == m[c].field) def = &f;
                // A mapped column missing from the reader gives indexOf -1, and a short row lacks
                // the index; row.value returns an empty string in both cases.
                const QString text = row.value(columns.indexOf(m[c].column));
                QString reason;
                const auto value = def ? fieldValue(*def, text, &reason) : std::nullopt;
                auto* item = new QTableWidgetItem(value ? fieldText(*def, *value) : text);
                if (!value) {
                    item->setForeground(Qt::red);
                    item->setToolTip(reason);
                }
                preview_->setItem(r, c, item);
            }
        }
    } catch (const ExchangeError& e) {
        status_->setText(e.message());
    }
}

// The busy bar (range 0..0) and the disabled Next button are painted by processEvents before the
// blocking import. User input is excluded from processing, so no click reaches the wizard mid-run.
// Any ExchangeError or TableError becomes a problem at row 0.
bool ImportWizard::runImport() {
    status_->setText(QStringLiteral("Importing..."));
    progress_->setRange(0, 0);
    progress_->setVisible(true);
    button(QWizard::NextButton)->setEnabled(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ImportResult r;
    try {
        auto reader = openSource();
        r = importRows(*reader, currentMapping(), *setup_.dataset, [this](qint64 n) {
            // Every 200 rows the count is shown and pending events are processed, for example at
            // 200 and 400. The callback always returns true, so it never asks the import to stop.
            if (n % 200 == 0) {
                status_->setText(QStringLiteral("Importing... %1").arg(n));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            return true;
        });
    } catch (const ExchangeError& e) {
        // The assignment from importRows never happened, so r keeps the values it was
        // default-constructed with.
        r.problem = ImportProblem{0, {}, e.message()};
    } catch (const tables::TableError& e) {
        r.problem = ImportProblem{0, {}, e.message()};
    }
    progress_->setVisible(false);
    button(QWizard::NextButton)->setEnabled(true);
    status_->clear();
    result_ = r;
    QString text = QStringLiteral("%1 rows imported.").arg(r.rowsWritten);
    if (r.valuesShortened > 0)
        text += QStringLiteral("\n%1 values were longer than their fields and were shortened.").arg(r.valuesShortened);
    if (r.problem) {
        // A problem tied to a row (row > 0) is described by its own text(); one at row 0 has only
        // its reason.
        const QString problem = r.problem->row > 0 ? r.problem->text() : r.problem->reason;
        text += QStringLiteral("\nThe import stopped: %1").arg(problem);
        // Besides the result text, the stop is also raised through the message service as an
        // error.
        setup_.messages->error(QStringLiteral("The import stopped: %1").arg(problem));
    }
    resultText_->setText(text);
    return true;
}

}  // namespace exchange

#include "moc_importwizard.cpp"
