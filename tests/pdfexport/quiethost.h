#pragma once
// An export host that keeps the error messages and opens nothing.

#include <string>
#include <vector>

#include "pdfexport/export.h"

struct QuietHost : pdfexport::ExportHost {
    std::vector<std::string> errors;
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void OpenInViewer(const std::string&) override {}
};
