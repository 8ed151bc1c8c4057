#include "transmitter/workers/omie_sync/sync_omie.h"

#include "platform/core/date_time.h"
#include "platform/core/whole_file.h"
#include "platform/db/identifier.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/omie_client/omie_texto.h"

namespace transmitter {

namespace {

// The sequences a batch's statements draw from, with the table and key they
// number (the marker is the log line of each).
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

constexpr std::chrono::seconds kPausaAposErro{5};

void Acrescentar(std::vector<std::string>& destino, const std::vector<std::string>& origem) {
  destino.insert(destino.end(), origem.begin(), origem.end());
}

// A statement as the engine takes it: the script file keeps the ";".
std::string SemPontoEVirgula(std::string linha) {
  while (!linha.empty() && (linha.back() == ';' || linha.back() == ' ' || linha.back() == '\r' || linha.back() == '\n')) {
    linha.pop_back();
  }
  return linha;
}

void SalvarLinhas(const std::filesystem::path& arquivo, const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\r\n";
  platform::ReplaceFileAtomically(arquivo, texto);
}

}  // namespace

TSyncOmie::TSyncOmie(shared::TFuncoes& funcoes, shared::omie::TOmieInterface& omie, bool semLog,
                     platform::UiPoster postToUi)
    : ServiceWorker("TSyncOmie", std::move(postToUi)), omie_(omie), semLog_(semLog) {
  funcoes_.SetEmp_ID(funcoes.Emp_ID());
  funcoes_.SetUsr_ID(funcoes.Usr_ID());
  funcoes_.SetBplAtiva(funcoes.BplAtiva());
  try {
    if (funcoes.Conexao() == nullptr || !funcoes.Conexao()->IsOpen()) throw std::runtime_error("#Não conectado ao BD#");
    conexao_ = std::make_unique<platform::db::Connection>(platform::db::Connection::Open(funcoes.Conexao()->Params()));
    funcoes_.SetConexao(conexao_.get());
    conectado_ = true;
  } catch (const std::exception& e) {
    GravaLog(std::string("Não foi possível conectar no banco de dados. [") + e.what() + "]");
    Terminate();
  }
}

TSyncOmie::~TSyncOmie() {
  StopAndJoin();
  GravaLog("Encerrando sincronismo OMIE...");
  funcoes_.Rollback();
}

void TSyncOmie::ReiniciaSequencia(const std::string& nome, const std::string& tabela, const std::string& colunaId,
                                  const std::string& colunaEmpresa) {
  const std::string sequencia = "GEN_" + nome + "_" + std::to_string(funcoes_.Emp_ID());
  if (!platform::db::IsPlainIdentifier(sequencia, 31)) return;
  std::string erro;
  if (!funcoes_.ExecuteSQL("CREATE SEQUENCE " + sequencia, erro)) return;
  std::vector<std::string> lista;
  long long maior = 0;
  if (funcoes_.SelectSQL("SELECT COALESCE(MAX(" + colunaId + "), 0) FROM " + tabela + " WHERE " + colunaEmpresa +
                             " = :EMPR",
                         {{"EMPR", funcoes_.Emp_ID()}}, lista, erro) &&
      !lista.empty()) {
    maior = shared::omie::LerInteiro(shared::TFuncoes::Buscar_Coluna(lista[0], 1), 0);
  }
  funcoes_.ExecuteSQL("ALTER SEQUENCE " + sequencia + " RESTART WITH " + std::to_string(maior), erro);
}

void TSyncOmie::OmieFullSincronize() {
  omie_.SetIniLog(semLog_ ? std::string() : Log().Path().string());
  std::string erro;
  // The pulls' conversions round upward during the cycle, as the
  // synchronisation always has; the script runs with rounding to nearest.
  shared::omie::ArredondamentoParaCima arredondamento;

  std::vector<std::string> clientes, vendedores, produtos, precos, barras, pesquisas, estoque, caracteristicas;
  std::vector<std::string> erros;
  shared::omie::MapaProdutos mapa;
  std::vector<shared::omie::TabelaPrecoOmie> tabelas;
  GravaLog("#OmieFullSincronize#");

  std::exception_ptr falha;
  try {
    do {
      if (Terminated()) break;
      for (const Sequencia& s : kSequencias) {
        GravaLog(s.marcador);
        if (!funcoes_.GeneratorExiste(s.nome)) ReiniciaSequencia(s.nome, s.tabela, s.colunaId, s.colunaEmpresa);
      }
      if (Terminated()) break;
      funcoes_.StartCommit();
      GravaLog("#GetNextOmieSyncID");
      const int syncId = omie_.GetNextOmieSyncID(erro);
      const int empresa = funcoes_.Emp_ID();

      if (Terminated()) break;
      GravaLog("#OmieFullSincronize#SyncClientes");
      clientes = omie_.SyncClientes(syncId, empresa, erro);
      if (Terminated()) break;
      GravaLog("#OmieFullSincronize#SyncVendedores");
      vendedores = omie_.SyncVendedores(syncId, empresa, erro);
      if (Terminated()) break;
      GravaLog("#OmieFullSincronize#SyncProdutos");
      produtos = omie_.SyncProdutos(syncId, empresa, mapa, precos, barras, pesquisas, erro);
      if (Terminated()) break;
      GravaLog("#OmieFullSincronize#SyncTabeladePrecos");
      Acrescentar(precos, omie_.SyncTabeladePrecos(syncId, empresa, tabelas, erro));
      for (const shared::omie::TabelaPrecoOmie& tabela : tabelas) {
        if (Terminated()) break;
        GravaLog("#OmieFullSincronize#SyncTabeladePrecosItens");
        Acrescentar(precos, omie_.SyncTabeladePrecosItens(mapa, tabela.codigoOmie, tabela.idLocal, tabela.inicio,
                                                          tabela.fim, erro));
      }
      if (Terminated()) break;
      GravaLog("#OmieFullSincronize#SyncEstoqueProdutos");
      erro.clear();
      estoque = omie_.SyncEstoqueProdutos(mapa, syncId, empresa, erro);
      if (Terminated()) break;
      GravaLog("#OmieFullSincronize#SyncCaracteristicasProduto");
      erro.clear();
      caracteristicas = omie_.SyncCaracteristicasProduto(mapa, syncId, empresa, erro);
    } while (false);
  } catch (...) {
    falha = std::current_exception();
  }

  arredondamento.Restaurar();
  try {
    if (!Terminated()) {
      std::vector<std::string> script;
      for (const auto* lista : {&clientes, &produtos, &barras, &pesquisas, &caracteristicas, &precos, &estoque,
                                &vendedores}) {
        Acrescentar(script, *lista);
      }
      if (!script.empty()) {
        SalvarLinhas(CaminhoScript(), script);
        GravaLog("#OmieFullSincronize#ExecuteScript");
        erro.clear();
        std::vector<std::string> comandos;
        comandos.reserve(script.size());
        for (const std::string& linha : script) comandos.push_back(SemPontoEVirgula(linha));
        const auto inicio = std::chrono::steady_clock::now();
        funcoes_.ExecuteScript(comandos, erro);
        tempoScript_ = std::chrono::steady_clock::now() - inicio;
      }
      if (!erro.empty()) erros.push_back(erro);
      if (erros.empty()) {
        if (!funcoes_.Commit()) throw std::runtime_error(funcoes_.UltimoErro());
        GravaLog("#Sucesso! Sincronismo completo");
      } else {
        funcoes_.Rollback();
        const std::string stamp = platform::FormatDateTime("yyyymmddhhnnss", platform::Now());
        ultimoArquivoErro_ = PastaPrograma() / ("omie_err_" + stamp + ".txt");
        SalvarLinhas(ultimoArquivoErro_, erros);
        GravaLog("#Atenção! Existem informações que não foram sincronizados corretamente. Um arquivo com log do erro "
                 "foi gerado em: " +
                 ultimoArquivoErro_.string());
      }
    }
  } catch (...) {
    funcoes_.Rollback();
    if (!falha) falha = std::current_exception();
  }
  if (falha) std::rethrow_exception(falha);
}

void TSyncOmie::LogSincronismo() {
  GravaLog("#LogSincronismo#");
  if (conexao_ == nullptr) return;
  const platform::TDateTime agora = shared::TFuncoes::DataServidor(*conexao_, true);
  Synchronize([&] { Contadores().GravarUltimoSincronismoOmie(agora); });
}

void TSyncOmie::RunOnePass() {
  if (Terminated()) return;
  ultimoFalhou_ = true;
  OmieFullSincronize();
  LogSincronismo();
  ultimoFalhou_ = false;
}

void TSyncOmie::Iniciar() {
  GravaLog("Iniciando sincronismo OMIE...");
  // A stop request cuts a running Omie call short instead of waiting for
  // its time-out.
  abortarAoParar_.emplace(StopToken(), std::function<void()>([this] { omie_.Abortar(); }));
}

void TSyncOmie::Finalizar() {
  abortarAoParar_.reset();
  // The client serves a later worker with fresh transports.
  omie_.Rearmar();
}

void TSyncOmie::AguardarTrabalho() {
  if (primeiroCiclo_) {
    primeiroCiclo_ = false;
    return;
  }
  // After a failed cycle the next follows soon, but not in a tight loop
  // while the database or the network stays down.
  GravaLog("#Esperar#");
  Esperar(ultimoFalhou_ ? std::chrono::milliseconds(kPausaAposErro)
                        : std::chrono::milliseconds(std::chrono::minutes(intervaloMinutos_)));
}

void TSyncOmie::ErroNaoTratado(const std::string& mensagem) {
  GravaLog("Erro não tratado!!!!\r" + mensagem);
}

}  // namespace transmitter
