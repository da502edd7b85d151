// The import wizard over one dataset: file, format and options (with the presets kept in
// the data folder), the mapping of the file's columns onto the table's field names, a preview of
// the converted rows, then the run ("Importing..." with its progress) and its result.
#pragma once

#include "platform/exchange/importer.h"
#include "platform/exchange/presetstore.h"

#include <QWizard>
#include <functional>
#include <tuple>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace exchange {

struct ImportWizardSetup {
    QString caption;
    tables::Dataset* dataset = nullptr;
    QStringList formats;   // the format ids offered, in order
    QString presetFolder;  // the data folder
    QString presetName;    // offered first ("SMImport.SMI")
    ui::MessageService* messages = nullptr;
};

class ImportWizard : public QWizard {
    Q_OBJECT
public:
    enum Page { FilePage, MappingPage, PreviewPage, ResultPage };

    ImportWizard(const ImportWizardSetup& setup, QWidget* parent = nullptr);

    // The choices as a preset, and the choices set from one.
    Preset preset() const;
    void applyPreset(const Preset& chosen);
    // The preset commands; a failure is shown and changes nothing.
    bool loadPreset(const QString& name);
    bool savePreset(const QString& name);
    bool deletePreset(const QString& name);

    // The outcome of the run; empty until it ran.
    const std::optional<ImportResult>& result() const { return result_; }

    QComboBox* formatBox() const { return format_; }
    QLineEdit* fileEdit() const { return file_; }
    QCheckBox* titleRowBox() const { return titleRow_; }
    QComboBox* delimiterBox() const { return delimiter_; }
    QLineEdit* widthsEdit() const { return widths_; }
    QLineEdit* sheetEdit() const { return sheet_; }
    QComboBox* presetBox() const { return preset_; }
    QTableWidget* mappingTable() const { return mapping_; }
    QTableWidget* previewTable() const { return preview_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* resultLabel() const { return resultText_; }

private:
    friend class ImportWizardPage;
    ExchangeOptions options() const;
    std::unique_ptr<RowReader> openSource();
    bool readColumns();
    void fillMapping();
    Mapping currentMapping() const;
    void fillPreview();
    bool runImport();
    void refreshPresets(const QString& select);
    void browse();

    ImportWizardSetup setup_;
    PresetStore store_;
    QStringList columns_;
    Mapping pendingMapping_;  // from a loaded preset, applied when the mapping is shown
    std::optional<ImportResult> result_;

    QComboBox* format_ = nullptr;
    QLineEdit* file_ = nullptr;
    QCheckBox* titleRow_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QLineEdit* widths_ = nullptr;
    QLineEdit* sheet_ = nullptr;
    QComboBox* preset_ = nullptr;
    QTableWidget* mapping_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* resultText_ = nullptr;
};

// Runs a step of a wizard; an ExchangeError it throws is shown and the step reports false.
bool runOrShow(ui::MessageService& messages, const std::function<void()>& step);

// A wizard's preset row: an editable list of the stored names and a button per command
// (caption, object name, what it does with the name in the list). Returns the row; *box is the list.
QLayout* presetRow(QWidget* owner, QComboBox** box,
                   const QVector<std::tuple<QString, QString, std::function<void(const QString&)>>>& commands);

// The delimiters the wizards offer: caption and character.
const QVector<QPair<QString, char>>& delimiterChoices();

}  // namespace exchange
