// Current accounts, categories, customers and billing stages: the members the
// host's packages call around till sessions and in the settings editor.
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/core/ascii_text.h"
#include "platform/db/display_format.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/omie/ports.h"
#include "shared/omie/typed/conta_corrente_lancamentos.h"
#include "shared/omie_client/deposito_caixa.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/sql_texto.h"

namespace shared::omie {

namespace {

// The include request of one cash movement ("DIN") under `codigo`.
void PreencherLancamento(SoapMessage& pedido, const std::string& codigo, const std::string& data, int64_t codCC,
                         const std::string& categoria, const std::string& obs, double valor) {
  pedido.SetText("cCodIntLanc", codigo);
  SoapMessage& cabecalho = pedido.NewObject("cabecalho");
  cabecalho.SetText("dDtLanc", data);
  cabecalho.SetInt64("nCodCC", codCC);
  cabecalho.SetDecimal("nValorLanc", TextoDecimal(valor));
  SoapMessage& detalhes = pedido.NewObject("detalhes");
  detalhes.SetText("cCodCateg", categoria);
  detalhes.SetText("cObs", obs);
  detalhes.SetText("cTipo", "DIN");
}

bool ContemAlgum(std::string_view texto, std::initializer_list<std::string_view> trechos) {
  const std::string minusculas = platform::ToLower(texto);
  for (std::string_view trecho : trechos) {
    if (minusculas.find(trecho) != std::string::npos) return true;
  }
  return false;
}

// Omie's words, in the fault of a look-up, for an entry it does not hold.
bool NaoEncontrado(std::string_view falta) {
  return ContemAlgum(falta, {"não cadastrad", "nao cadastrad", "não encontrad", "nao encontrad", "não existe",
                             "nao existe", "nenhum registro"});
}

// Omie's words, in the fault of an include, for an integration code it holds.
bool JaCadastrado(std::string_view falta) {
  return ContemAlgum(falta, {"já cadastrad", "ja cadastrad", "já existe", "ja existe"});
}

int64_t Centavos(double valor) { return std::llround(valor * 100); }

// A till's Omie state, the integration code of its closing deposit, when it
// opened and on which terminal.
struct MarcaDeposito {
  int status = 0;
  std::string codigo;
  platform::TDateTime abertura = 0;
  std::string local;
};

std::optional<MarcaDeposito> LerMarca(platform::db::Connection& conexao, int caixId, int emprId) {
  platform::db::Transaction t(conexao, {.readOnly = true});
  platform::db::Statement s(t,
                            "SELECT COALESCE(CAIX_OMIE_STATUS_ID, 0), CAIX_OMIE_COD_INT_LANC, CAIX_DT_ABERTURA,"
                            " CAIX_LOCAL FROM CAIXA WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR");
  s.Set("ID", caixId);
  s.Set("EMPR", emprId);
  s.Execute();
  if (!s.Fetch()) return std::nullopt;
  MarcaDeposito marca{static_cast<int>(s.GetInt(0).value_or(0)), s.GetText(1).value_or(""),
                      s.GetDateTime(2).value_or(0), s.GetText(3).value_or("")};
  t.Commit();
  return marca;
}

std::string Reais(double valor) {
  return "R$ " + platform::db::FormatDisplay(platform::db::Value(valor), ",0.00");
}

// Sets the till's integration code to `novo` where it is still `anterior`
// (none: empty), committed at once, begun as the interface's statements are:
// a background sender gives up on a till another program holds locked, and
// the deposit, not sent without its code, goes at a later pass.
void GravarMarca(platform::db::Connection& conexao, const platform::db::TransactionOptions& opcoes, int caixId,
                 int emprId, const std::string& anterior, const std::string& novo) {
  platform::db::Transaction t(conexao, opcoes);
  if (anterior.empty()) {
    t.Execute("UPDATE CAIXA SET CAIX_OMIE_COD_INT_LANC = :NOVO WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR"
              " AND CAIX_OMIE_COD_INT_LANC IS NULL",
              {{"NOVO", novo}, {"ID", caixId}, {"EMPR", emprId}});
  } else {
    t.Execute("UPDATE CAIXA SET CAIX_OMIE_COD_INT_LANC = :NOVO WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR"
              " AND CAIX_OMIE_COD_INT_LANC = :ANTERIOR",
              {{"NOVO", novo}, {"ID", caixId}, {"EMPR", emprId}, {"ANTERIOR", anterior}});
  }
  t.Commit();
}

// A movement's integration code: the company's next number followed by a
// random part ("<number>-<8 hex digits>", within Omie's 20 characters). The
// bare number is handed out again by a database restored from a backup, and
// Omie refuses a code it already holds: every till opening with a fund would
// fail until the sequence passed the codes Omie took.
std::string CodigoMovimento(const std::string& numero) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::random_device aleatorio;
  const uint32_t parte = static_cast<uint32_t>(aleatorio());
  std::string codigo = numero + "-";
  for (int i = 7; i >= 0; --i) codigo += kHex[(parte >> (4 * i)) & 0xF];
  return codigo;
}

}  // namespace

const char* CodigoTipoContaCorrente(TipoContaCorrente tipo) {
  switch (tipo) {
    case TipoContaCorrente::kCaixa: return "CX";
    case TipoContaCorrente::kBanco: return "CC";
    case TipoContaCorrente::kCartao: return "AC";
    case TipoContaCorrente::kCrediario: return "CR";
  }
  return "";
}

int64_t TOmieInterface::GetCodCCCaixa() {
  if (!inicializado_) return codCCCaixa_;
  std::vector<std::string> lista;
  std::string erro;
  if (SelectSQL("COOM_COD_CC_CAIXA", kJuncaoConfOmie, ";", erro, lista, "CSIS_EMPR_ID =" + std::to_string(emprId_)) &&
      !lista.empty()) {
    codCCCaixa_ = LerInteiro(Buscar_Coluna(lista[0], 1), codCCCaixa_);
  }
  return codCCCaixa_;
}

std::string TOmieInterface::GetCategoriaSuprimento() {
  if (!inicializado_ || !categoriaSuprimento_.empty()) return categoriaSuprimento_;
  std::vector<std::string> lista;
  std::string erro;
  if (SelectSQL("COOM_COD_CATEGORIA_SUPRIMENTO", kJuncaoConfOmie, ";", erro, lista,
                "CSIS_EMPR_ID =" + std::to_string(emprId_)) &&
      !lista.empty()) {
    categoriaSuprimento_ = Buscar_Coluna(lista[0], 1);
  }
  return categoriaSuprimento_;
}

std::string TOmieInterface::GetCategoriaSangria() {
  if (!inicializado_) return categoriaSangria_;
  std::vector<std::string> lista;
  std::string erro;
  if (SelectSQL("COMM_COD_CATEGORIA_SANGRIA", kJuncaoConfOmie, ";", erro, lista,
                "CSIS_EMPR_ID =" + std::to_string(emprId_)) &&
      !lista.empty()) {
    categoriaSangria_ = Buscar_Coluna(lista[0], 1);
  }
  return categoriaSangria_;
}

bool TOmieInterface::MovimentaContaCorrente(int64_t codCC, const std::string& categoria, const std::string& obs,
                                            double valor, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  try {
    const std::string data = platform::FormatDateTime("dd/mm/yyyy", DataServidor(false));
    const std::string numero = CodigoMovimento(GetProximoGenerator("OMIE_SEQCAIXA", std::to_string(emprId_)));
    SoapMessage pedido(ContaCorrenteLancamentosPort(), "lanccIncluirRequest");
    PreencherLancamento(pedido, numero, data, codCC, categoria, obs, valor);
    try {
      auto resposta = Transportar("httpSaqueCC", ContaCorrenteLancamentosPort(), "IncluirLancCC", pedido);
      return resposta && resposta->Text("cCodStatus") == "0";
    } catch (const EOmieSoapFault& e) {
      erro = MontaMensagemErro(bplAtiva_, "SaqueContaCorrente", e.what());
      return false;
    } catch (const EOmieNaoInicializado&) {
      throw;
    } catch (const std::exception& e) {
      erro = MontaMensagemErro(bplAtiva_, "SaqueContaCorrente", e.what());
    }
    // No answer came: Omie may have taken the movement all the same. The
    // caller tries again under a new number, so a movement Omie holds under
    // this one is reported as taken rather than paid a second time; but only
    // when it is this one in account, amount, day and note: a database
    // restored from a backup hands its numbers out again, and an older
    // movement under the same number says nothing of this one.
    LancamentoOmie achado;
    std::string erroConsulta;
    if (LancamentoExiste(numero, achado, erroConsulta).value_or(false) && achado.codCC == codCC &&
        achado.centavos && *achado.centavos == Centavos(valor) && platform::TrimSpace(achado.data) == data &&
        platform::TrimSpace(achado.obs) == platform::TrimSpace(obs)) {
      erro.clear();
      return true;
    }
    return false;
  } catch (const std::exception& e) {
    erro = MontaMensagemErro(bplAtiva_, "SaqueContaCorrente", e.what());
    return false;
  }
}

std::optional<bool> TOmieInterface::LancamentoExiste(const std::string& codigoIntegracao, LancamentoOmie& lancamento,
                                                     std::string& erro) {
  erro.clear();
  lancamento = LancamentoOmie{};
  VerificaInicializado();
  try {
    ContaCorrenteLancamentos::lanccConsultarRequest pedido;
    pedido.SetcCodIntLanc(codigoIntegracao);
    ContaCorrenteLancamentos::lanccConsultarResponse resposta(
        Transportar("httpSaqueCC", ContaCorrenteLancamentosPort(), "ConsultaLancCC", pedido.Message()));
    if (resposta.nCodLanc() == 0 && resposta.cCodIntLanc() != codigoIntegracao) return false;
    lancamento.codigo = resposta.cCodIntLanc();
    if (auto cabecalho = resposta.cabecalho()) {
      lancamento.codCC = cabecalho->nCodCC();
      lancamento.data = cabecalho->dDtLanc();
      if (const std::optional<std::string> valor = cabecalho->nValorLanc(); valor && !valor->empty()) {
        lancamento.centavos = Centavos(LerDecimal(*valor));
      }
    }
    if (auto detalhes = resposta.detalhes()) lancamento.obs = detalhes->cObs();
    return true;
  } catch (const EOmieSoapFault& e) {
    if (NaoEncontrado(e.what())) return false;
    erro = MontaMensagemErro(bplAtiva_, "ConsultaLancCC", e.what());
  } catch (const std::exception& e) {
    erro = MontaMensagemErro(bplAtiva_, "ConsultaLancCC", e.what());
  }
  return std::nullopt;
}

bool TOmieInterface::DepositoFechamentoCaixa(int caixId, int64_t codCC, const std::string& categoria,
                                             const std::string& obs, double valor, std::string& erro,
                                             bool* emDuvida) {
  erro.clear();
  if (emDuvida != nullptr) *emDuvida = false;
  VerificaInicializado();
  const std::string caixa = std::to_string(caixId);
  try {
    if (conexao_ == nullptr) throw std::runtime_error("Sem conexão com o banco de dados");
    std::optional<MarcaDeposito> marca = LerMarca(*conexao_, caixId, emprId_);
    if (!marca) {
      erro = "O caixa " + caixa + " não foi encontrado no banco de dados.";
      return false;
    }
    if (marca->status == 2) return true;
    // Gives the till its session's code where it still carries `anterior`;
    // true when the code it then carries was given by another try meanwhile.
    // The code comes from the session, not from the till sequence: the same
    // session closed again in a restored backup finds its deposit in Omie.
    const auto remarcar = [&](const std::string& anterior) {
      const std::string novo = CodigoDepositoCaixa({emprId_, caixId, marca->abertura, marca->local});
      GravarMarca(*conexao_, opcoesTransacao_, caixId, emprId_, anterior, novo);
      marca = LerMarca(*conexao_, caixId, emprId_);
      if (!marca || marca->codigo.empty()) throw std::runtime_error("código de integração do caixa não gravado");
      return marca->codigo != novo;
    };
    // Stops the deposit: Omie holds a movement under the till's code that
    // cannot be told to be its deposit. Sending again might give the money
    // twice; taking it might leave the till's fund never given back.
    const auto duvida = [&](const std::string& diferenca) {
      if (emDuvida != nullptr) *emDuvida = true;
      erro = "O Omie tem um lançamento com o código de integração " + marca->codigo + " do caixa " + caixa +
             ", mas não se pode dizer que seja a devolução do saldo de abertura deste caixa (" + Reais(valor) +
             "): " + diferenca +
             ". A devolução não foi enviada de novo. O que fazer: confira esse lançamento no Omie; se for deste "
             "caixa, corrija nele a conta, o valor e a observação; se não for, exclua-o. A devolução é conferida "
             "(ou enviada) de novo sozinha.";
      return false;
    };
    // A code already on the till may have reached Omie on a try whose
    // answer was lost: Omie is asked before anything leaves again.
    bool consultar = marca->codigo.empty() ? remarcar("") : true;
    // Each round sends once at most; an Omie that keeps contradicting itself
    // stops the deposit here instead of making it loop.
    for (int rodada = 0; rodada < 4; ++rodada) {
      if (marca->status == 2) return true;
      if (consultar) {
        LancamentoOmie achado;
        const std::optional<bool> existe = LancamentoExiste(marca->codigo, achado, erro);
        if (!existe) return false;
        if (*existe) {
          // Found by its code, a movement is this till's deposit only when
          // Omie describes it as such: the amount alone says nothing.
          std::string diferenca;
          const ConferenciaDeposito conferencia =
              ConferirDeposito(achado, {caixId, codCC, Centavos(valor), marca->abertura, marca->codigo}, diferenca);
          if (conferencia == ConferenciaDeposito::kDoCaixa) return true;
          // A code of this till's own is no other till's: whatever Omie says
          // of its movement, a second deposit is not the answer.
          if (CodigoDepositoProprio(marca->codigo) || conferencia == ConferenciaDeposito::kIncompleto) {
            return duvida(diferenca);
          }
          // An earlier version's bare number, held by another movement (the
          // sequence was set back): the deposit takes a code of its own.
          if (remarcar(marca->codigo)) continue;
        }
      }
      SoapMessage pedido(ContaCorrenteLancamentosPort(), "lanccIncluirRequest");
      PreencherLancamento(pedido, marca->codigo, platform::FormatDateTime("dd/mm/yyyy", DataServidor(false)), codCC,
                          categoria, obs, valor);
      try {
        auto resposta = Transportar("httpSaqueCC", ContaCorrenteLancamentosPort(), "IncluirLancCC", pedido);
        const std::string status = resposta ? resposta->Text("cCodStatus") : std::string();
        if (status == "0") return true;
        const std::string descricao = resposta ? resposta->Text("cDesStatus") : std::string();
        erro = "O Omie recusou o depósito do caixa " + caixa + " com o status " + status +
               (descricao.empty() ? std::string(".") : ": " + descricao);
        return false;
      } catch (const EOmieSoapFault& e) {
        // Omie already holds this code: an earlier try's movement, or another
        // one's, as the look-up tells.
        if (!JaCadastrado(e.what())) throw;
        consultar = true;
      }
    }
    // The code comes from the session, not from the till sequence: only Omie
    // can say why it refuses a code it does not show.
    erro = "O Omie não confirmou o depósito do caixa " + caixa + " com o código de integração " + marca->codigo +
           ": ele o recusa como já cadastrado, mas não mostra o lançamento. Confira no Omie os lançamentos da conta "
           "corrente do caixa com esse código.";
    return false;
  } catch (const EOmieNaoInicializado&) {
    throw;
  } catch (const std::exception& e) {
    erro = MontaMensagemErro(bplAtiva_, "SaqueContaCorrente", e.what());
    return false;
  }
}

double TOmieInterface::SaldoContaCorrente(int64_t codCC, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  SoapMessage pedido(ExtratoContaCorrentePort(), "eccListarExtratoRequest");
  pedido.SetInt64("nCodCC", codCC);
  auto resposta =
      Chamar("httpExtratoCC", ExtratoContaCorrentePort(), "ListarExtrato", pedido, "SaldoContaCorrente", erro);
  if (!resposta) {
    if (erro.empty()) erro = "Saldo da conta corrente não informado pelo Omie";
    return 0;
  }
  const std::optional<std::string> saldo = resposta->Decimal("nSaldoAtual");
  if (!saldo || saldo->empty()) {
    erro = "Saldo da conta corrente não informado pelo Omie";
    return 0;
  }
  return LerDecimal(*saldo);
}

bool TOmieInterface::GetContasCorrente(TipoContaCorrente tipo, std::vector<ContaCorrenteOmie>& lista,
                                       std::string& erro) {
  erro.clear();
  lista.clear();
  VerificaInicializado();
  int64_t total = 1;
  for (int64_t pagina = 1; pagina <= total; ++pagina) {
    SoapMessage pedido(ContaCorrenteCadastroPort(), "fin_conta_corrente_listar_request");
    pedido.SetInt64("pagina", pagina);
    pedido.SetInt64("registros_por_pagina", 100);
    auto resposta = Chamar("httpListarContasCorrentes", ContaCorrenteCadastroPort(), "ListarContasCorrentes", pedido,
                           "GetContasCorrente", erro);
    if (!resposta) return false;
    total = resposta->Int64("total_de_paginas");
    for (const auto& conta : resposta->List("ListarContasCorrentes")) {
      if (conta->Text("tipo_conta_corrente") != CodigoTipoContaCorrente(tipo)) continue;
      lista.push_back({conta->Int64("nCodCC"), conta->Text("descricao"), conta->Text("pdv_categoria")});
    }
  }
  return true;
}

bool TOmieInterface::GetCategoriasContasCorrente(TipoCategoria tipo, std::vector<CategoriaOmie>& lista,
                                                 std::string& erro) {
  erro.clear();
  lista.clear();
  VerificaInicializado();
  int64_t total = 1;
  for (int64_t pagina = 1; pagina <= total; ++pagina) {
    SoapMessage pedido(CategoriasCadastroPort(), "categoria_list_request");
    pedido.SetInt64("pagina", pagina);
    pedido.SetInt64("registros_por_pagina", 100);
    auto resposta = Chamar("httpCategoriasContasCorrente", CategoriasCadastroPort(), "ListarCategorias", pedido,
                           "GetCategoriasContasCorrente", erro);
    if (!resposta) return false;
    total = resposta->Int64("total_de_paginas");
    for (const auto& c : resposta->List("categoria_cadastro")) {
      const bool receita = c->Text("conta_receita") == "S";
      const bool despesa = c->Text("conta_despesa") == "S";
      if ((tipo == TipoCategoria::kCredito && !receita) || (tipo == TipoCategoria::kDebito && !despesa)) continue;
      lista.push_back({c->Text("natureza"), c->Text("descricao"), c->Text("codigo"), c->Text("conta_despesa"),
                       c->Text("conta_receita")});
    }
  }
  return true;
}

bool TOmieInterface::GetClienteOmie_ID(int clienteId, std::string& omieId, std::string& erro) {
  erro.clear();
  omieId.clear();
  VerificaInicializado();
  SoapMessage pedido(ClientesCadastroPort(), "clientes_cadastro_chave");
  pedido.SetText("codigo_cliente_integracao", std::to_string(clienteId));
  auto resposta = Chamar("httpClienteGet", ClientesCadastroPort(), "ConsultarCliente", pedido, "GetClienteOmie_ID", erro);
  if (!resposta) {
    // Not registered in Omie: an empty id, not a failure.
    if (erro.find("não cadastrado") != std::string::npos || erro.find("Nenhum registro") != std::string::npos) {
      erro.clear();
      return true;
    }
    return false;
  }
  if (resposta->Int64("codigo_cliente_omie") != 0) omieId = std::to_string(resposta->Int64("codigo_cliente_omie"));
  return true;
}

bool TOmieInterface::IncluirCliente(const ClienteInclusaoOmie& cliente, std::string& omieId, std::string& erro) {
  erro.clear();
  omieId.clear();
  VerificaInicializado();
  SoapMessage pedido(ClientesCadastroPort(), "clientes_cadastro");
  pedido.SetText("codigo_cliente_integracao", std::to_string(cliente.id));
  pedido.SetText("razao_social", cliente.razaoSocial);
  pedido.SetText("cnpj_cpf", SomenteNumeros(cliente.cnpjCpf));
  pedido.SetText("cidade", cliente.cidade);
  pedido.SetText("estado", cliente.estado);
  pedido.SetList("tags");
  size_t inicio = 0;
  while (inicio <= cliente.tags.size()) {
    size_t fim = cliente.tags.find(';', inicio);
    if (fim == std::string::npos) fim = cliente.tags.size();
    const std::string tag = cliente.tags.substr(inicio, fim - inicio);
    if (!tag.empty()) pedido.AddItem("tags").SetText("tag", tag);
    inicio = fim + 1;
  }
  auto resposta = Chamar("httpClienteAdd", ClientesCadastroPort(), "IncluirCliente", pedido, "IncluirCliente", erro);
  if (!resposta) return false;
  if (resposta->Int64("codigo_cliente_omie") == 0) {
    erro = resposta->Text("descricao_status");
    return false;
  }
  omieId = std::to_string(resposta->Int64("codigo_cliente_omie"));
  return true;
}

bool TOmieInterface::ListarEtapasFaturamento(int64_t pagina, int64_t registrosPorPagina,
                                             std::unique_ptr<SoapMessage>& resposta, std::string& erro) {
  erro.clear();
  VerificaInicializado();
  SoapMessage pedido(EtapasFaturamentoPort(), "etaproListarRequest");
  pedido.SetInt64("pagina", pagina);
  pedido.SetInt64("registros_por_pagina", registrosPorPagina);
  resposta = Chamar("httpEtapas", EtapasFaturamentoPort(), "ListarEtapasFaturamento", pedido,
                    "ListarEtapasFaturamento", erro);
  return resposta != nullptr;
}

}  // namespace shared::omie
