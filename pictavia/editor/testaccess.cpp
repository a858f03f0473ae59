#include "editor/testaccess.h"

#include <stdexcept>
#include <string>

#include "display/ImageBtnUnit.h"

namespace pictavia {

HWND TMainFormTestAccess::InfoButton() const {
    return Form.ueberbtn->Handle();
}

HWND TMainFormTestAccess::QuitButton() const {
    return Form.endebtn->Handle();
}

// What each control's owner holds: after the window is gone, what it remembers.
HWND TMainFormTestAccess::Control(int id) const {
    switch (id) {
        case IdNewBtn:
            return Form.NewBtn.Handle();
        case IdOpenBtn:
            return Form.OpenBtn.Handle();
        case IdSaveAsBtn:
            return Form.SaveAsBtn.Handle();
        case IdWwwBtn:
            return Form.wwwBtn.Handle();
        case IdPageControl1:
            return Form.PageControl1.Handle();
        case IdStatusBar1:
            return Form.StatusBar1.Handle();
        case IdNewFotoBtn:
            return Form.NewFotoBtn;
        case IdDelFotoBtn:
            return Form.DelFotoBtn;
        case IdNachVornBtn:
            return Form.NachVornBtn;
        case IdNachHintenBtn:
            return Form.NachHintenBtn;
        case IdFilenamesCheck:
            return Form.FilenamesCheck;
        case IdMemo1:
            return Form.Memo1;
        case IdScrollBox1:
            return Form.Grid.Box();
        case IdKeyEdit:
            return Form.Grid.KeyField();
        case IdSearchEdit:
            return Form.SearchEdit;
        case IdSearchBtn:
            return Form.SearchBtn;
        case IdListView2:
            return Form.ListView2;
        case IdTimeEd:
        case IdTimeEd2:
        case IdTextXEd:
        case IdTextYEd:
        case IdFontSizeEd:
            return Spin(id).Edit();
        case IdTintoColorComboBox1:
        case IdTintoColorComboBox2:
        case IdTintoColorComboBox3:
            return ColorCombo(id).Handle();
        case IdBlende1Check:
            return Form.Blende1Check;
        case IdBlende2Check:
            return Form.Blende2Check;
        case IdSavePDFBtn:
            return Form.SavePDFBtn;
        case IdShowPDFCheck:
            return Form.ShowPDFCheck;
        case IdVollScreenCheck:
            return Form.VollScreenCheck;
        case IdPagesCheck:
            return Form.PagesCheck;
        case IdMaxSizeCombo:
            return Form.MaxSizeCombo;
        case IdCancelExportBtn:
            return Form.CancelExportBtn;
        case IdKeepPhotosCheck:
            return Form.KeepPhotosCheck;
        default:
            throw std::invalid_argument("no control with id " + std::to_string(id));
    }
}

std::vector<HWND> TMainFormTestAccess::Labels() const {
    std::vector<HWND> labels{Form.MemoLabel,     Form.Label1,        Form.SearchLabel,
                             Form.PercentXLabel, Form.PercentYLabel, Form.MaxSizeLabel,
                             Form.PlayHintLabel};
    for (const auto& [label, control] : Form.SettingRows) {
        labels.push_back(label);
    }
    return labels;
}

winui::TSpinEdit& TMainFormTestAccess::Spin(int id) const {
    switch (id) {
        case IdTimeEd:
            return Form.TimeEd;
        case IdTimeEd2:
            return Form.TimeEd2;
        case IdTextXEd:
            return Form.TextXEd;
        case IdTextYEd:
            return Form.TextYEd;
        case IdFontSizeEd:
            return Form.FontSizeEd;
        default:
            throw std::invalid_argument("no number field with id " + std::to_string(id));
    }
}

winui::TColorComboBox& TMainFormTestAccess::ColorCombo(int id) const {
    switch (id) {
        case IdTintoColorComboBox1:
            return Form.TintoColorComboBox1;
        case IdTintoColorComboBox2:
            return Form.TintoColorComboBox2;
        case IdTintoColorComboBox3:
            return Form.TintoColorComboBox3;
        default:
            throw std::invalid_argument("no colour list with id " + std::to_string(id));
    }
}

}  // namespace pictavia
