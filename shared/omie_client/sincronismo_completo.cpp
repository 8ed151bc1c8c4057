#include "shared/omie_client/sincronismo_completo.h"

#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"
#include "platform/db/identifier.h"
#include "shared/omie_client/omie_interface.h"
#include "shared/omie_client/omie_texto.h"

namespace shared::omie {

namespace {

// The sequences a batch's statements draw from, with the table and key they
// number (the marker names each in the log).
struct Sequencia {
  const char* nome;
  const char* marcador;
  const char* tabela;
  const char* colunaId;
  const char* colunaEmpresa;
};

constexpr Sequencia kSequencias[] = {
    {"KARDEX", "#GenKardex", "KARDEX", "KARD_ID", "KARD_EMPR_ID"},
    {"TAB_PRECO", "#GenTabPreco", "TAB_PRECO", "TPRC_ID", "TPRC_EMPR_ID"},
    {"PRODUTO_BAR", "#GenProdutoBar", "PRODUTO_BAR", "PRBA_ID", "PRBA_PROD_EMPR_ID"},
    {"PRODUTO_PESQUISA", "#GenProdutoPesquisa", "PRODUTO_PESQUISA", "PRPQ_ID", "PRPQ_EMPR_ID"},
    {"OMIE_SYNC", "#GenOmieSync", "OMIE_SYNC", "OMSY_ID", "OMSY_EMPR_ID"},
    {"TAB_PRECO_CABECALHO", "#GenTabPrecoCabecalho", "TAB_PRECO_CABECALHO", "TPCA_ID", "TPCA_EMPR_ID"},
    // The statements of clients, phones, characteristics and sellers and the
    // new products and fiscal groups draw from these as well: a missing one
    // would fail the whole script, a fresh one starting at 0 would
    // overwrite rows already there.
    {"CLIENTES", "#GenClientes", "CLIENTES", "CLIE_ID", "CLIE_EMPR_ID"},
    {"CLIENTE_TEL", "#GenClienteTel", "CLIENTE_TEL", "CLIT_ID", "CLIT_CLIE_EMPR_ID"},
    {"PRODUTO_CARAC", "#GenProdutoCarac", "PRODUTO_CARAC", "PRCA_ID", "PRCA_EMPR_ID"},
    {"VENDEDOR", "#GenVendedor", "VENDEDOR", "VEND_ID", "VEND_EMPR_ID"},
    {"PRODUTO", "#GenProduto", "PRODUTOS", "PROD_ID", "PROD_EMPR_ID"},
    {"GRUPO_FISCAL", "#GenGrupoFiscal", "GRUPO_FISCAL", "GRFC_ID", "GRFC_EMPR_ID"},
    {"GRUPO_FISCAL_ITENS", "#GenGrupoFiscalItens", "GRUPO_FISCAL_ITENS", "GRFI_ID", "GRFI_EMPR_ID"},
};

// The script names every customer: only its owner reads it.
constexpr unsigned kSomenteDono = 0600;

void Acrescentar(ListaSql& destino, const ListaSql& origem) {
  destino.insert(destino.end(), origem.begin(), origem.end());
}

// A statement as the engine takes it: the script file keeps the ";".
std::string SemPontoEVirgula(std::string linha) {
  while (!linha.empty() && (linha.back() == ';' || linha.back() == ' ' || linha.back() == '\r' || linha.back() == '\n')) {
    linha.pop_back();
  }
  return linha;
}

void SalvarLinhas(const std::filesystem::path& arquivo, const ListaSql& linhas) {
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\r\n";
  platform::ReplaceFileAtomically(arquivo, texto, kSomenteDono);
}

// The finishing stage: the script in its fixed order (clients, products,
// barcodes, search codes, characteristics, prices, stock, sellers) saved and
// run unless a step failed, then commit, or roll back and the error file.
void Finalizar(TFuncoes& funcoes, const OpcoesSincronismo& opcoes, std::string& erro, const std::string& erroDePasso,
               bool completo, std::initializer_list<const ListaSql*> listas, ResultadoSincronismo& resultado,
               const std::function<void(const std::string&)>& marca) {
  if (!erroDePasso.empty()) {
    resultado.erros.push_back(erroDePasso);
    erro.clear();
  }
  ListaSql script;
  for (const ListaSql* lista : listas) Acrescentar(script, *lista);
  resultado.comandos = script.size();
  if (!script.empty()) {
    try {
      SalvarLinhas(opcoes.pasta / "omie_sync.sql", script);
      if (resultado.erros.empty()) {
        marca("#OmieFullSincronize#ExecuteScript");
        erro.clear();
        std::vector<std::string> comandos;
        comandos.reserve(script.size());
        for (const std::string& linha : script) comandos.push_back(SemPontoEVirgula(linha));
        const auto inicio = std::chrono::steady_clock::now();
        if (!funcoes.ExecuteScript(comandos, erro)) resultado.registroTravado = funcoes.FalhouPorTrava();
        resultado.tempoScript = std::chrono::steady_clock::now() - inicio;
      }
    } catch (const platform::FileError& e) {
      erro = e.what();
    }
  }
  if (!erro.empty()) resultado.erros.push_back(erro);
  if (resultado.erros.empty()) {
    if (!funcoes.Commit()) throw std::runtime_error(funcoes.UltimoErro());
    resultado.confirmado = true;
    // What the steps built before one failed or raised is kept, but the run
    // is not complete: the step's error is what the log says of it.
    if (completo) marca(kSincronismoSucesso);
    return;
  }
  funcoes.Rollback();
  const std::string stamp = platform::FormatDateTime("yyyymmddhhnnss", platform::Now());
  const std::filesystem::path arquivo = opcoes.pasta / ("omie_err_" + stamp + ".txt");
  try {
    SalvarLinhas(arquivo, resultado.erros);
    resultado.arquivoErro = arquivo;
    marca(kSincronismoFalhou + arquivo.string());
  } catch (const platform::FileError& e) {
    resultado.falhaArquivoErro = e.what();
  }
}

}  // namespace

void GarantirSequenciaOmie(TFuncoes& funcoes, const std::string& nome, const std::string& tabela,
                           const std::string& colunaId, const std::string& colunaEmpresa) {
  const std::string sequencia = "GEN_" + nome + "_" + std::to_string(funcoes.Emp_ID());
  if (!platform::db::IsPlainIdentifier(sequencia, 31)) return;
  std::string erro;
  if (!funcoes.ExecuteSQL("CREATE SEQUENCE " + sequencia, erro)) return;
  std::vector<std::string> lista;
  long long maior = 0;
  if (funcoes.SelectSQL("SELECT COALESCE(MAX(" + colunaId + "), 0) FROM " + tabela + " WHERE " + colunaEmpresa +
                            " = :EMPR",
                        {{"EMPR", funcoes.Emp_ID()}}, lista, erro) &&
      !lista.empty()) {
    maior = LerInteiro(TFuncoes::Buscar_Coluna(lista[0], 1), 0);
  }
  funcoes.ExecuteSQL("ALTER SEQUENCE " + sequencia + " RESTART WITH " + std::to_string(maior), erro);
}

ResultadoSincronismo SincronizarCadastrosOmie(TFuncoes& funcoes, TOmieInterface& omie,
                                              const OpcoesSincronismo& opcoes) {
  ResultadoSincronismo resultado;
  const auto marca = [&](const std::string& texto) {
    if (opcoes.marcador) opcoes.marcador(texto);
  };
  const auto parar = [&] {
    if (!resultado.interrompido && opcoes.interrompido && opcoes.interrompido()) resultado.interrompido = true;
    return resultado.interrompido;
  };

  std::string erro;
  std::string erroDePasso;
  // The builders' conversions round upward while the statements are built;
  // the script runs with rounding to nearest.
  ArredondamentoParaCima arredondamento;
  ListaSql clientes, vendedores, produtos, precos, barras, pesquisas, estoque, caracteristicas;
  MapaProdutos mapa;
  std::vector<TabelaPrecoOmie> tabelas;
  marca("#OmieFullSincronize#");

  // Whether an Omie step reported an error: the run is then not complete,
  // even when what the other steps built lands.
  bool passoFalhou = false;
  // After a step: whether the run goes on. A step's error ends the steps only
  // when errors fail the run.
  const auto seguir = [&] {
    if (opcoes.erroDePassoFalha && !erro.empty()) {
      erroDePasso = erro;
      return false;
    }
    return !parar();
  };

  std::exception_ptr falha;
  try {
    do {
      if (parar()) break;
      const auto garantir = [&](const Sequencia& s) {
        marca(s.marcador);
        if (!funcoes.GeneratorExiste(s.nome)) GarantirSequenciaOmie(funcoes, s.nome, s.tabela, s.colunaId, s.colunaEmpresa);
      };
      const Sequencia& kardex = kSequencias[0];
      if (opcoes.kardexPrimeiro) garantir(kardex);
      for (const Sequencia& s : kSequencias) {
        if (&s == &kardex) continue;
        garantir(s);
        if (!opcoes.kardexPrimeiro && std::string_view(s.nome) == "PRODUTO_PESQUISA") garantir(kardex);
      }
      if (parar()) break;
      funcoes.StartCommit();
      marca("#GetNextOmieSyncID");
      const int syncId = omie.GetNextOmieSyncID(erro);
      const int empresa = funcoes.Emp_ID();
      if (!seguir()) break;
      // From here on every step's error marks the run incomplete.
      const auto seguirAposPasso = [&] {
        if (!erro.empty()) passoFalhou = true;
        return seguir();
      };

      marca("#OmieFullSincronize#SyncClientes");
      clientes = omie.SyncClientes(syncId, empresa, erro);
      if (!seguirAposPasso()) break;
      marca("#OmieFullSincronize#SyncVendedores");
      vendedores = omie.SyncVendedores(syncId, empresa, erro);
      if (!seguirAposPasso()) break;
      marca("#OmieFullSincronize#SyncProdutos");
      produtos = omie.SyncProdutos(syncId, empresa, mapa, precos, barras, pesquisas, erro);
      if (!seguirAposPasso()) break;
      marca("#OmieFullSincronize#SyncTabeladePrecos");
      Acrescentar(precos, omie.SyncTabeladePrecos(syncId, empresa, tabelas, erro));
      if (!seguirAposPasso()) break;
      bool itensCompletos = true;
      for (const TabelaPrecoOmie& tabela : tabelas) {
        marca("#OmieFullSincronize#SyncTabeladePrecosItens");
        Acrescentar(precos, omie.SyncTabeladePrecosItens(mapa, tabela.codigoOmie, tabela.idLocal, tabela.inicio,
                                                         tabela.fim, erro));
        if (!seguirAposPasso()) {
          itensCompletos = false;
          break;
        }
      }
      if (!itensCompletos) break;
      marca("#OmieFullSincronize#SyncEstoqueProdutos");
      erro.clear();
      estoque = omie.SyncEstoqueProdutos(mapa, syncId, empresa, erro);
      if (!seguirAposPasso()) break;
      marca("#OmieFullSincronize#SyncCaracteristicasProduto");
      erro.clear();
      caracteristicas = omie.SyncCaracteristicasProduto(mapa, syncId, empresa, erro);
      if (!seguirAposPasso()) break;
    } while (false);
  } catch (const std::exception& e) {
    if (opcoes.erroDePassoFalha) {
      erroDePasso = e.what();
    } else {
      falha = std::current_exception();
    }
  } catch (...) {
    falha = std::current_exception();
  }
  arredondamento.Restaurar();

  if (!parar()) {
    try {
      Finalizar(funcoes, opcoes, erro, erroDePasso, falha == nullptr && !passoFalhou,
                {&clientes, &produtos, &barras, &pesquisas, &caracteristicas, &precos, &estoque, &vendedores},
                resultado, marca);
    } catch (...) {
      funcoes.Rollback();
      if (!falha) falha = std::current_exception();
    }
  }
  // An exception of a step, when steps' errors do not fail the run, comes
  // out once the script's transaction has been decided.
  if (falha) std::rethrow_exception(falha);
  return resultado;
}

}  // namespace shared::omie
