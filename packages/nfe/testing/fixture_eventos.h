// Test support of the cancellation and correction-letter tests: a fresh
// embedded database with the sample settings, the data module, an emission
// road pointed at the fake tax authority (HTTPS on 127.0.0.1) and the test
// certificate, and helpers that authorise a sample note and read rows back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "platform/db/testing/consulta.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe::testes {

namespace db = platform::db;

class FixtureEventos : public ::testing::Test {
 protected:
  void SetUp() override {
    exemplo_.Configuracao();
    dm_ = std::make_unique<TdmNfe>(host_.Funcoes());
    emissao_ = std::make_unique<EmissaoNfe>(*dm_);
    emissao_->AposConfigurar = [this](::nfe::TFiscalNFe& c) {
      ::nfe::teste::ConfigurarCertificado(c);
      fake_.Configurar(c);
    };
    emissao_->SetDestinoDanfe(&pdf_);
  }

  // A sample note, series 1, waiting for its number.
  void Nota(int id) {
    exemplo_.NotaRegimeNormal(id);
    exemplo_.Executa("UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1 WHERE NTFI_ID = :ID",
                     {{"ID", id}});
  }
  // A sample note sent and authorised by the fake authority.
  void Autorizada(int id) {
    Nota(id);
    Lista({id});
    emissao_->EnviarSelecionadas({0});
    ASSERT_EQ(Inteiro(id, "NTFI_SITUACAO_NFE"), 3) << Texto(id, "NTFI_VALIDACAO");
  }
  // The given notes, in this order, as the main list holds them.
  void Lista(const std::vector<int>& ids) {
    std::string lista;
    for (int id : ids) lista += (lista.empty() ? "" : ",") + std::to_string(id);
    db::Transaction t(host_.Conexao());
    dm_->cdsNotaFiscal.Open(t, std::string(ColunasNota()) + "WHERE N.NTFI_EMPR_ID = 1 AND N.NTFI_ID IN (" + lista +
                                   ") ORDER BY N.NTFI_ID");
    t.Commit();
  }
  db::Value Valor(const std::string& sql) { return platform::db::testing::PrimeiroValor(host_.Conexao(), sql); }
  db::Value Coluna(int id, const std::string& coluna) {
    return Valor("SELECT " + coluna + " FROM NOTAS_FISCAIS WHERE NTFI_ID = " + std::to_string(id));
  }
  static std::string TextoDe(const db::Value& v) {
    if (v.IsNull()) return {};
    if (v.GetKind() == db::Value::Kind::kText) return v.AsText();
    if (v.GetKind() == db::Value::Kind::kBinary) return v.AsBinary().bytes;
    return db::FormatValue(v);
  }
  std::string Texto(int id, const std::string& coluna) { return TextoDe(Coluna(id, coluna)); }
  int64_t Inteiro(int id, const std::string& coluna) {
    const db::Value v = Coluna(id, coluna);
    return v.IsNull() ? -1 : v.AsInteger();
  }
  bool Existe(int id) { return !Coluna(id, "NTFI_ID").IsNull(); }
  // The one file of a stored container: (name, content).
  static std::pair<std::string, std::string> Arquivo(const std::string& container) {
    const auto entradas = shared::DescomprimirBytes(container);
    if (entradas.size() != 1) return {};
    return {entradas[0].name, entradas[0].data};
  }
  std::vector<::nfe::teste::PedidoRecebido> Pedidos(const std::string& servico) {
    std::vector<::nfe::teste::PedidoRecebido> lista;
    for (const auto& p : fake_.Pedidos()) {
      if (p.servico == servico) lista.push_back(p);
    }
    return lista;
  }
  std::string Alertas() {
    std::string texto;
    for (const auto& a : host_.Dialogs().Alertas()) texto += a.mensagem + "\n";
    return texto;
  }
  // A database exception raised by a trigger on `tabela` when `condicao` holds.
  void Falha(const std::string& tabela, const std::string& condicao) {
    exemplo_.Executa("CREATE EXCEPTION E_FALHA_TESTE 'gravação recusada no teste'");
    exemplo_.Executa("CREATE TRIGGER TR_FALHA_TESTE FOR " + tabela + " BEFORE INSERT OR UPDATE AS BEGIN IF (" +
                     condicao + ") THEN EXCEPTION E_FALHA_TESTE; END");
  }
  static void ConfereEvento(const std::string& xml, const std::string& tipo) {
    EXPECT_NE(xml.find("<tpEvento>" + tipo + "</tpEvento>"), std::string::npos) << xml.substr(0, 400);
    EXPECT_EQ(::nfe::testes::ErrosXmllint(xml, "procEventoNFe_v1.00.xsd"), "");
    std::string saida;
    EXPECT_TRUE(::nfe::teste::AssinaturaConfere(xml, "infEvento", saida)) << saida;
  }

  testing::TestHost host_;
  exemplo::NotasExemplo exemplo_{host_.Conexao()};
  ::nfe::teste::AutoridadeFiscalFake fake_;
  ::nfe::testes::PastaTemporaria pasta_;
  DestinoDanfePdf pdf_{pasta_.Caminho().string() + "/danfe"};
  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<EmissaoNfe> emissao_;
};

}  // namespace packages::nfe::testes
