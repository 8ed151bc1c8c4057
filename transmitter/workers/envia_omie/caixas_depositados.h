// The Omie sender's record of tills whose closing deposit Omie took but whose
// state the database has not yet received: lines "<company>;<till id>",
// CR LF terminated. Pure functions over the file's text; any thread.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace transmitter {

// The till ids recorded for `empresa`; lines of other companies and lines that
// are not "<company>;<id>" with decimal numbers are passed over.
std::set<int> LerCaixasDepositados(std::string_view texto, int empresa);

// The file's new text: the lines of other companies as they were, then one
// line per id of `empresa`.
std::string GravarCaixasDepositados(std::string_view texto, int empresa, const std::set<int>& ids);

}  // namespace transmitter
