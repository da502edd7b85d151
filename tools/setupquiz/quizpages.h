// The nine pages of the first-run questionnaire as data: one declaration per control with its
// caption, the record (its dataset) and field it writes, its kind, and the entries of a list with
// the codes they store. What a box stores ticked and unticked is its switch's kind
// (common/switchrules.h). The form builds, binds and names its controls from these declarations and
// nothing else spells a control's name.
#pragma once

#include "platform/ui/formbuilder.h"

#include <QString>
#include <QVector>

namespace setupquiz {

// The four records the questionnaire writes, by the names of their datasets: the first shipper,
// the captions, the system record and the defaults record. A control names its record as its
// dataset.
namespace record {
inline constexpr const char* kCtrl = "CTRL";
inline constexpr const char* kLbls = "lbls";
inline constexpr const char* kSys = "sys";
inline constexpr const char* kDft = "DFT";
}  // namespace record

struct Page {
    const char* sheet;  // the object name of the page
    const char* tab;    // its tab caption
    const char* heading;
    const char* text;        // the text under the heading; empty when none
    const char* firstField;  // the control focused when the page shows; empty: none
    QVector<ui::ControlDecl> controls;
};

inline constexpr int kPageCount = 9;
inline constexpr int kDisplayOptionsPage = 6;
inline constexpr int kSystemOptionsPage = 8;
inline constexpr int kFinishedPage = 9;

// The pages in order (index 0 is page 1).
const QVector<Page>& questionnairePages();

// Captions the form sets itself, apart from the rows.
namespace caption {
inline constexpr const char* kProgramTitle = "Varnel Bill of Lading Setup Questionairre";
inline constexpr const char* kForm = "Varnel Bill of Lading Initial Setup Questionnaire";
inline constexpr const char* kDotRegPrefix = "Display on Main screen - ";
inline constexpr const char* kHazmatMark = "Use Hazardous Material Check Mark";
inline constexpr const char* kDangerousGoodsMark = "Use Dangerous Goods Check Mark";
inline constexpr const char* kBatchLabels4x6 = "Auto Print 4x6 Labels during Batch Print";
inline constexpr const char* kBatchLabels4x3 = "Auto Print 4x3 Labels during Batch Print";
inline constexpr const char* kLogoNote = "Right Click on the Logo area to Load or Delete a Logo";
inline constexpr const char* kCustomFieldsWarning =
    "Only change these if you have a complete understanding of the changes!!";
}  // namespace caption

// Names of the controls the form's rules speak of.
namespace control {
inline constexpr const char* kLogo = "eLogo";
inline constexpr const char* kNextBillNumber = "enxtbolno";
inline constexpr const char* kDeclaredValue = "edclvalue";
inline constexpr const char* kLabelStock = "elabeltype";
inline constexpr const char* kDotHazRegNo = "eDOTHazRegNo";
inline constexpr const char* kDotHazCaption = "lblDOTHazRegNo";
inline constexpr const char* kPreprinted = "epreprinted";
inline constexpr const char* kRunProgram = "erunbol";
}  // namespace control

}  // namespace setupquiz
