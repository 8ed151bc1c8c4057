// The helper's wait message shown for the life of an object: shown by the
// constructor, hidden by the destructor however the operation ends (a
// failure to hide is swallowed: a destructor must not throw).
#pragma once

#include <string>

#include "shared/funcoes/funcoes.h"

namespace shared {

class Aguarde {
 public:
  explicit Aguarde(TFuncoes& funcoes, std::string texto = {}, bool fundo = false) : funcoes_(funcoes) {
    funcoes_.MSGAguarde(texto, true, fundo);
  }
  ~Aguarde() {
    try {
      funcoes_.MSGAguarde("", false);
    } catch (...) {
    }
  }
  Aguarde(const Aguarde&) = delete;
  Aguarde& operator=(const Aguarde&) = delete;

 private:
  TFuncoes& funcoes_;
};

}  // namespace shared
