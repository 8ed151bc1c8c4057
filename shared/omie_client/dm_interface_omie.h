// TDmInterfaceOmie: the data module of the Omie client. It holds one SOAP
// transport per Omie service use, by the names the client calls them
// (httpListarClientes, httpListarProdutos, ...), all with the same settings,
// and reads the fiscal groups of a company that the product pull matches
// against. Owned by one TOmieInterface; used by one thread at a time; the
// connection it is bound to belongs to its owner.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "shared/omie/omie_soap_client.h"

namespace shared::omie {

// The values of a fiscal group's items: the CFOP with its description, the
// ICMS, IPI, PIS and COFINS situations and rates (the ICMS ones of the
// group's regime).
struct ItensGrupoFiscal {
  std::string cfop;
  std::string cfopDesc;
  double aliqIcms = 0;
  std::string cstIcms;
  double aliqIpi = 0;
  double aliqPis = 0;
  double aliqCofins = 0;
  std::string cstIpi;
  std::string cstPis;
  std::string cstCofins;
};

// One active fiscal group of a company, a row of the fiscal-group data set:
// its items' values (which the product pull matches with origin) and those
// of its items' other-state set (GRUPO_FISCAL_ITENS_S, the "_S" columns).
struct GrupoFiscal {
  int grupoFiscalId = 0;
  int grfcTributacao = 0;
  std::string descGrfcTributacao;
  int grfcOrigemProd = 0;
  std::string descGrfcOrigemProd;
  std::string grfcDescricao;
  ItensGrupoFiscal itens;
  ItensGrupoFiscal itensS;
};

class TDmInterfaceOmie {
 public:
  // The names of the transports, as the client's operations use them.
  static const std::vector<std::string>& NomesTransportes();

  explicit TDmInterfaceOmie(OmieTransportSettings settings = {});

  // Binds the fiscal-group query to `conexao` (not owned). Throws
  // std::runtime_error "Não é possível inicializar a interface de conexão
  // Omie.\r\rA conexão com banco de dados não localizada!" when it is null.
  void SetConexao(platform::db::Connection* conexao);
  platform::db::Connection* Conexao() const { return conexao_; }

  // The transport of that name. Throws std::out_of_range for an unknown one.
  OmieSoapClient& Transporte(const std::string& nome);
  const OmieTransportSettings& Configuracao() const { return settings_; }

  // Makes every running call fail at once (from any thread). An aborted
  // transport fails every later call too, until RecriarTransportes.
  void AbortarTudo();
  // Fresh transports in place of the old ones. Requires: no call running.
  void RecriarTransportes();

  // The active fiscal groups of `emprId` with the query text of
  // TextoConsultaGrupoFiscal. Throws DbError.
  std::vector<GrupoFiscal> CarregarGruposFiscais(int emprId) const;

  // The query text, its last line "AND GF.GRFC_EMPR_ID = " + company.
  static std::string TextoConsultaGrupoFiscal(int emprId);

  // The published description of a goods-origin code (0-8), "" for others.
  static std::string DescricaoOrigem(int codigo);

 private:
  OmieTransportSettings settings_;
  std::map<std::string, std::unique_ptr<OmieSoapClient>> transportes_;
  platform::db::Connection* conexao_ = nullptr;
};

}  // namespace shared::omie
