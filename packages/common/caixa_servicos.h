// The outside services a cash session talks to when it opens or closes: the
// Omie petty-cash current account and the SaibWeb back office. The cash
// packages see them only through these interfaces, which the host puts in
// the main form's slots "OmieInterface" and "SaibWebInterface" (as
// CaixinhaOmie* and SaibWebCaixa*); an empty slot means the service is not
// reachable from this host. The adapters over the real clients are templates
// so that a package instantiates nothing of the clients' libraries.
// UI thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "shared/saibweb/saib_web_config.h"

namespace packages {

class TFuncoes;

// The company's Omie petty-cash current account.
class CaixinhaOmie {
 public:
  virtual ~CaixinhaOmie() = default;
  // The module file the client names in its error texts and log lines; the
  // host's client serves every package, so each sets it before its calls.
  virtual void SetBplAtiva(const std::string& bpl) = 0;
  // Balance of the account; 0 with `erro` set when none was obtained.
  virtual double Saldo(std::string& erro) = 0;
  // Posts one cash entry of `valor` with the supply category (withdrawal
  // from the account into the till) or the withdrawal category (the till
  // gives the fund back). True when Omie took it; `erro` says why not.
  virtual bool Movimenta(bool devolucao, const std::string& texto, double valor, std::string& erro) = 0;
  // Gives session `caixa`'s fund `valor` back with the withdrawal category,
  // at most once whoever tries it: the session carries the deposit's
  // integration code from before it first leaves, and a later try asks Omie
  // about that code before sending again. True when Omie holds the deposit
  // (now or from an earlier try); `erro` says why not, and `emDuvida` is set
  // when Omie holds a movement under the session's code that is not known to
  // be its deposit (nothing is sent then until the shop checks it in Omie).
  virtual bool DevolveFundo(int32_t caixa, const std::string& texto, double valor, std::string& erro,
                            bool* emDuvida = nullptr) = 0;
};

// The SaibWeb cash-register calls.
class SaibWebCaixa {
 public:
  virtual ~SaibWebCaixa() = default;
  virtual void SetConfig(const shared::saibweb::TSaibWebConfig& config) = 0;
  // True only when the service answered with success; never throws.
  virtual bool Online() = 0;
  virtual bool AbrirCaixa(const std::string& numero) = 0;
  virtual bool FecharCaixa(const std::string& numero) = 0;
};

inline constexpr char kSaibWebInterface[] = "SaibWebInterface";

// The outside services of this host (either may be null: not reachable).
struct ServicosCaixa {
  CaixinhaOmie* omie = nullptr;
  SaibWebCaixa* saibWeb = nullptr;
};

// Terminal number of this workstation: TERMINAL.TERM_ID of its serial
// (MacAddress), 1 without a row, 0 when the lookup fails.
int32_t IdTerminal(TFuncoes& funcoes);

// How the cash forms name the user of a session (`usuario`: the USER_ID
// text EstadoCaixa gives): the login, else the full name; the text itself
// when no such user is found or the lookup fails.
std::string NomeUsuarioCaixa(TFuncoes& funcoes, const std::string& usuario);

// Reads the company's CONF_SAIBWEB rows into `config` (a value that does not
// convert leaves its field as it was). True when there is a row whose token
// and base address are both set: SaibWeb is configured.
bool LeConfigSaibWeb(TFuncoes& funcoes, shared::saibweb::TSaibWebConfig& config);

// The Omie component (shared::omie::TOmieInterface or alike) as the till's
// petty-cash account.
template <typename Omie>
class CaixinhaOmieCliente : public CaixinhaOmie {
 public:
  explicit CaixinhaOmieCliente(Omie& omie) : omie_(omie) {}
  void SetBplAtiva(const std::string& bpl) override { omie_.SetBplAtiva(bpl); }
  double Saldo(std::string& erro) override {
    try {
      return omie_.SaldoContaCorrente(omie_.GetCodCCCaixa(), erro);
    } catch (const std::exception& e) {
      erro = e.what();
      return 0;
    }
  }
  bool Movimenta(bool devolucao, const std::string& texto, double valor, std::string& erro) override {
    try {
      const std::string categoria = devolucao ? omie_.GetCategoriaSangria() : omie_.GetCategoriaSuprimento();
      return omie_.MovimentaContaCorrente(omie_.GetCodCCCaixa(), categoria, texto, valor, erro);
    } catch (const std::exception& e) {
      erro = e.what();
      return false;
    }
  }
  bool DevolveFundo(int32_t caixa, const std::string& texto, double valor, std::string& erro,
                    bool* emDuvida = nullptr) override {
    try {
      return omie_.DepositoFechamentoCaixa(caixa, omie_.GetCodCCCaixa(), omie_.GetCategoriaSangria(), texto, valor,
                                           erro, emDuvida);
    } catch (const std::exception& e) {
      erro = e.what();
      return false;
    }
  }

 private:
  Omie& omie_;
};

// The SaibWeb client (shared::saibweb::TSaibWebInterface or alike).
template <typename Cliente>
class SaibWebCaixaCliente : public SaibWebCaixa {
 public:
  explicit SaibWebCaixaCliente(Cliente& cliente) : cliente_(cliente) {}
  void SetConfig(const shared::saibweb::TSaibWebConfig& config) override { cliente_.SetConfig(config); }
  bool Online() override {
    try {
      auto r = cliente_.SaibWebOnline();
      return r && r->sucesso;
    } catch (...) {
      return false;
    }
  }
  bool AbrirCaixa(const std::string& numero) override {
    try {
      auto r = cliente_.AbrirCaixa(numero);
      return r && r->sucesso;
    } catch (...) {
      return false;
    }
  }
  bool FecharCaixa(const std::string& numero) override {
    try {
      auto r = cliente_.FecharCaixa(numero);
      return r && r->sucesso;
    } catch (...) {
      return false;
    }
  }

 private:
  Cliente& cliente_;
};

}  // namespace packages
