#include "packages/nfe/status_servico_nfe.h"

#include <filesystem>
#include <stdexcept>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/security/onde_corrigir.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/core/date_time.h"
#include "shared/funcoes/aguarde.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {

constexpr char kFormatoDataHora[] = "dd/mm/yyyy hh:mm:ss";

std::string DataHora(platform::TDateTime valor) {
  return valor == 0 ? std::string() : platform::FormatDateTime(kFormatoDataHora, valor);
}

}  // namespace

StatusServicoNfe::StatusServicoNfe(TdmNfe& dm) : dm_(dm) {}

RespostaStatus StatusServicoNfe::Consultar() {
  RespostaStatus r;
  shared::Aguarde aguarde(dm_.Funcoes());
  // What was being done when a failure came: up to the request itself the
  // cause lies on this machine, and the user is told which and where to fix.
  const char* causaLocal = "as configurações de NF-e da empresa não puderam ser lidas";
  try {
    dm_.AtualizaConfigFiscal();
    if (AposConfigurar) AposConfigurar(dm_.FiscalNFe());
    causaLocal = "o certificado digital não pôde ser carregado";
    dm_.FiscalNFe().SSL().GarantirCertificadoCarregado();
    causaLocal = "os schemas da NF-e não foram encontrados";
    const std::string schemas = dm_.FiscalNFe().Configuracoes().Arquivos().PathSchemas();
    std::error_code ec;
    if (!std::filesystem::is_directory(schemas, ec)) {
      throw std::runtime_error("Pasta \"" + schemas + "\" não encontrada.");
    }
    causaLocal = nullptr;
    auto& status = dm_.FiscalNFe().WebServices().StatusServico;
    // The reply is shown whatever its status code: the reading's result only
    // says whether the authority is in operation.
    (void)status.ExecutarServico();
    r.retornoXml = status.RespostaWS;
    r.dados = {"Tipo Ambiente: " + ::nfe::TpAmbToStr(status.tpAmb),
               "Versão Aplicativo: " + status.verAplic,
               "Status: " + std::to_string(status.cStat),
               "Motivo: " + status.xMotivo,
               "UF: " + std::to_string(status.cUF),
               "Data Hora Recebimento: " + DataHora(status.dhRecbto),
               "Data Hora Retorno: " + DataHora(status.dhRetorno),
               "Observação: " + status.xObs};
    r.painel = status.xMotivo;
    r.operando = true;
    // The viewer shows the reply from a file, as the browser did; a new
    // check overwrites it.
    r.arquivoXml = dm_.GetTempDir() + "temp.xml";
    shared::WriteFileReplacing(r.arquivoXml, r.retornoXml);
  } catch (const std::exception& e) {
    r = RespostaStatus{};
    r.retornoXml = e.what();
    if (causaLocal != nullptr) {
      r.retornoXml = std::string("A consulta não saiu deste computador: ") + causaLocal + ".\r" + e.what();
      if (r.retornoXml.find(::nfe::kOndeCorrigirCertificado) == std::string::npos) {
        r.retornoXml += "\rCorrija em Configurações › 8.NF-e.";
      }
    }
    std::string agora;
    try {
      agora = platform::FormatDateTime(kFormatoDataHora, TFuncoes::DataServidor(*dm_.Funcoes().Conexao(), true));
    } catch (const std::exception&) {
      agora = platform::FormatDateTime(kFormatoDataHora, platform::Now());
    }
    r.dados = {"[" + agora + "]"};
    r.painel = "Serviço Inoperante";
  }
  return r;
}

}  // namespace packages::nfe
