#pragma once
// An export host that keeps the error messages and opens nothing.

#include <string>
#include <vector>

#include "pdfexport/export.h"

struct QuietHost : pdfexport::ExportHost {
    std::vector<std::string> errors;
    void ShowError(const pdfexport::ExportError& error) override {
        errors.push_back(pdfexport::ErrorText(error));
    }
    void OpenInViewer(const std::string&) override {}
};
