#pragma once
// Resource identifiers of pictavia.exe, shared by the .rc script and the code.

#define IDI_PICTAVIA 1
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_ICON 101
#define IDC_ABOUT_PRODUCT 102
#define IDC_ABOUT_VERSION 103
#define IDC_ABOUT_MAKER1 104
#define IDC_ABOUT_MAKER2 105
#define IDC_ABOUT_DATE 106
