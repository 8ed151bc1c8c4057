// The supervisor check of the service orders: whether login and password
// belong to an active user of the company, with a password still valid (or
// one that never expires), who holds menu right `direito`. The password is
// checked against the stored form the host keeps (USER_SENHA), the one the
// host changes when a password expires, so the check never disagrees with
// the host's own login. It is never shown or logged; every value reaches the
// database as a parameter; any failure denies.
#pragma once

#include <cstdint>
#include <string_view>

#include "packages/common/funcoes.h"

namespace packages::serviceorders {

bool VerificaSupervisor(TFuncoes& funcoes, std::string_view login, std::string_view senha, int32_t direito);

}  // namespace packages::serviceorders
