/*
 * A three-page export wizard: a list of formats, the target file, and the options with presets.
 * ExportWizardPage checks each page on Next or Finish, reaching into the wizard's widgets.
 * Validating the options page runs the export itself, so Finish succeeds only once the file is
 * written. preset() collects the widgets into a Preset that both the export and the preset store
 * use; applyPreset does the reverse.
 */
#include "platform/exchange/exportwizard.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/formats.h"
#include "platform/exchange/importwizard.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

class ExportWizardPage : public QWizardPage {
public:
    ExportWizardPage(ExportWizard* wizard, int id) : wizard_(wizard), id_(id) {}
    bool validatePage() override {
        // A file is required only for formats that write one.
        if (id_ == ExportWizard::FilePage && !writesNoFile(wizard_->preset().format) &&
            wizard_->file_->text().trimmed().isEmpty()) {
            wizard_->setup_.messages->error(QStringLiteral("Choose the file to write."));
            return false;
        }
        // If the export fails, false keeps the wizard open on the options page.
        if (id_ == ExportWizard::OptionsPage) return wizard_->runExport();
        return true;
    }

private:
    ExportWizard* wizard_;
    int id_;
};

ExportWizard::ExportWizard(const ExportWizardSetup& setup, QWidget* parent)
    : QWizard(parent), setup_(setup), store_(setup.presetFolder, PresetStore::Kind::Export) {
    setObjectName(QStringLiteral("SMExport"));
    setWindowTitle(setup.caption);
    setWizardStyle(QWizard::ClassicStyle);

    auto* formatPage = new ExportWizardPage(this, FormatPage);
    formatPage->setTitle(QStringLiteral("Format"));
    formatPage->setSubTitle(QStringLiteral("Choose the format of the file to write."));
    auto* formatLayout = new QVBoxLayout(formatPage);
    formats_ = new QListWidget;
    formats_->setObjectName(QStringLiteral("lstFormats"));
    for (const ExportFormat& f : exportFormats()) {
        auto* item = new QListWidgetItem(f.caption, formats_);
        item->setData(Qt::UserRole, f.id);
    }
    formats_->setCurrentRow(0);  // text
    formatLayout->addWidget(formats_);
    setPage(FormatPage, formatPage);

    auto* filePage = new ExportWizardPage(this, FilePage);
    filePage->setTitle(QStringLiteral("File"));
    filePage->setSubTitle(QStringLiteral("Choose where the file is written."));
    auto* fileLayout = new QHBoxLayout(filePage);
    // The default path is Export.TXT in the documents folder.
    file_ = new QLineEdit(QDir(setup.documentsFolder).filePath(QStringLiteral("Export.TXT")));
    file_->setObjectName(QStringLiteral("eFile"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QStringLiteral("btnBrowse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const ExportFormat* f = findExportFormat(formatId());
        // The filter is the chosen format's, or all files if the format is not found. Cancelling
        // leaves the path as it was.
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), file_->text(),
                                                          f ? f->filter : QStringLiteral("All files (*)"));
        if (!path.isEmpty()) file_->setText(path);
    });
    fileLayout->addWidget(file_, 1);
    fileLayout->addWidget(browse);
    setPage(FilePage, filePage);

    auto* optionsPage = new ExportWizardPage(this, OptionsPage);
    optionsPage->setTitle(QStringLiteral("Options"));
    optionsPage->setSubTitle(QStringLiteral("Finish writes the file."));
    auto* form = new QFormLayout(optionsPage);
    form->addRow(QStringLiteral("Preset:"), presetRow(this, &preset_,
                                                      {{QStringLiteral("Load"), QStringLiteral("btnLoadSpec"),
                                                        [this](const QString& name) { loadPreset(name); }},
                                                       {QStringLiteral("Save"), QStringLiteral("btnSaveSpec"),
                                                        [this](const QString& name) { savePreset(name); }}}));
    titleRow_ = new QCheckBox(QStringLiteral("Write the field names as a title row"));
    titleRow_->setObjectName(QStringLiteral("chkTitleRow"));
    form->addRow(QString(), titleRow_);
    delimiter_ = new QComboBox;
    delimiter_->setObjectName(QStringLiteral("cbDelimiter"));
    // Each item's data is the delimiter character as an int. preset() reads it back and
    // applyPreset finds it again.
    for (const auto& [caption, c] : delimiterChoices()) delimiter_->addItem(caption, int(c));
    form->addRow(QStringLiteral("Delimiter:"), delimiter_);
    tableName_ = new QLineEdit(setup.dataset ? setup.dataset->tableName() : QString());
    tableName_->setObjectName(QStringLiteral("eTableName"));
    form->addRow(QStringLiteral("Table name:"), tableName_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lblStatus"));
    form->addRow(status_);
    setPage(OptionsPage, optionsPage);

    // Connected only after row 0 is chosen, so the default file name keeps its extension when the
    // wizard opens.
    connect(formats_, &QListWidget::currentRowChanged, this, &ExportWizard::formatChanged);
    // Fills the preset list with nothing selected.
    refreshPresets(QString());
}

QString ExportWizard::formatId() const {
    const QListWidgetItem* item = formats_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void ExportWizard::formatChanged() {
    // The file keeps its name and takes the format's extension.
    const ExportFormat* f = findExportFormat(formatId());
    // Formats without an extension leave the path unchanged, as does a path with no file name.
    if (!f || f->extension.isEmpty()) return;
    const QFileInfo info(file_->text());
    if (info.fileName().isEmpty()) return;
    // Example: "C:/data/Export.TXT" with extension "csv" becomes "C:/data/Export.csv". Only the
    // last suffix goes, so "a.b.txt" keeps "a.b".
    file_->setText(QDir(info.path()).filePath(info.completeBaseName() + QLatin1Char('.') + f->extension));
}

Preset ExportWizard::preset() const {
    Preset s;
    s.format = formatId();
    s.options.titleRow = titleRow_->isChecked();
    s.options.delimiter = char(delimiter_->currentData().toInt());
    s.options.tableName = tableName_->text().trimmed();
    return s;
}

void ExportWizard::applyPreset(const Preset& chosen) {
    for (int i = 0; i < formats_->count(); ++i)
        if (formats_->item(i)->data(Qt::UserRole).toString() == chosen.format) formats_->setCurrentRow(i);
    titleRow_->setChecked(chosen.options.titleRow);
    const int d = delimiter_->findData(int(chosen.options.delimiter));
    if (d >= 0) delimiter_->setCurrentIndex(d);
    // An empty table name in the preset keeps the one already shown.
    if (!chosen.options.tableName.isEmpty()) tableName_->setText(chosen.options.tableName);
}

bool ExportWizard::loadPreset(const QString& name) {
    return runOrShow(*setup_.messages, [&] { applyPreset(store_.load(name)); });
}

bool ExportWizard::savePreset(const QString& name) {
    return runOrShow(*setup_.messages, [&] {
        // The cleaned name is used both to save and to select in the list afterwards.
        const QString clean = store_.cleanName(name);
        store_.save(clean, preset());
        refreshPresets(clean);
    });
}

void ExportWizard::refreshPresets(const QString& select) {
    preset_->clear();
    preset_->addItems(store_.names());
    preset_->setCurrentText(select);
}

bool ExportWizard::runExport() {
    status_->setText(QStringLiteral("Exporting..."));
    // User input is excluded, so the label can repaint without the user acting on the wizard
    // mid-export.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Preset chosen = preset();
    try {
        result_ = exportFile(*setup_.dataset, chosen.format, file_->text().trimmed(), chosen.options, [this](qint64 n) {
            // The status updates on every 500th record (500, 1000, ...), which keeps repaint costs
            // down on large tables.
            if (n % 500 == 0) {
                status_->setText(QStringLiteral("Exporting... %1").arg(n));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    } catch (const ExchangeError& e) {
        // Both error types clear the status and show their message. Returning false leaves the
        // wizard on this page.
        status_->clear();
        setup_.messages->error(e.message());
        return false;
    } catch (const tables::TableError& e) {
        status_->clear();
        setup_.messages->error(e.message());
        return false;
    }
    status_->clear();
    QString text = QStringLiteral("%1 records exported.").arg(result_->rowsWritten);
    // The note about replaced characters appears only when some were replaced.
    if (result_->replacedCharacters > 0)
        text += QStringLiteral("\n%1 characters the file's character set cannot hold were written as \"?\".")
                    .arg(result_->replacedCharacters);
    setup_.messages->information(text);
    return true;
}

}  // namespace exchange

#include "moc_exportwizard.cpp"
