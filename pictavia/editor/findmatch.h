#pragma once
// What the "Find" page counts as a match: the search text inside a caption or a file
// name, with letters of any script in either case.

#include <string_view>

namespace pictavia {

// Whether key occurs in text (both UTF-8), upper and lower case alike as the system's
// linguistic comparison for the user's language folds them: "ницца" finds "Ницца",
// "ZOË" finds "Zoë", and "STRASSE" finds "Straße" where the system folds ß to SS.
// Accents still count ("apfel" does not find "Äpfel"). Text and key of ASCII alone
// match exactly as they always did, a-z and A-Z alike, whatever the user's language (the
// Turkish dotless i never keeps "harbour" from "HARBOUR"). An empty key matches nothing.
bool FindMatches(std::string_view text, std::string_view key);

}  // namespace pictavia
