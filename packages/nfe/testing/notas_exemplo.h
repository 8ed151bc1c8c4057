// Sample rows of the nfe module's tests: the company's NF-e settings for the
// test certificate and a regular-regime note with three items and three
// installments that builds into a valid NF-e.
#pragma once

#include <string>

#include "platform/db/data_set.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/source_tree.h"

namespace packages::nfe::exemplo {

// Fills a test database with the rows a sample note needs to become a valid NF-e. Configuracao
// prepares company 1, the ICMS rate and product 555; NotaRegimeNormal then adds one note with its
// items and installments, and may be called again with other ids. Both go through Executa, which
// commits each statement by itself, so the code under test sees the rows from its own
// transactions.
class NotasExemplo {
 public:
  // Keeps only a reference, so the connection must outlive this object.
  explicit NotasExemplo(platform::db::Connection& conexao) : conexao_(conexao) {}

  // Runs one statement in a transaction of its own, binding the parameters by name. Rows of
  // earlier calls stay committed when a later one fails.
  void Executa(const std::string& sql, const platform::db::Params& params = {}) {
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t, sql);
    for (const auto& [nome, valor] : params) s.Set(nome, valor);
    s.Execute();
    t.Commit();
  }

  // CONF_NFE of company 1 (certificate CNPJ, layout 4.00, homologation,
  // series 1), the rates and products the sample note needs.
  void Configuracao() {
    namespace db = platform::db;
    // The ids inserted below are fixed, so a second call on the same database would insert the
    // same ids again.
    Executa("INSERT INTO USUARIO (USER_ID, USER_NOME_COMPLETO) VALUES (1, 'Operador')");
    // An UPDATE that matches no row changes nothing and raises no error, so the database must
    // already hold the CONF_NFE row of company 1. ASCII_CHAR(10) puts the section header and its
    // key on separate lines of the stored text.
    Executa("UPDATE CONF_NFE SET CNFE_CNPJ = '12345678000195', CNFE_VERSAO_PROTOCOLO = 1, CNFE_AMBIENTE = 2, "
            "CNFE_REGIME_TRIBUTARIO = 0, CNFE_SERIE_NOTA = 1, CNFE_PATH_SCHEMA = :SCHEMAS, "
            "CNFE_CNPJ_AUTORIZADOS = '[CNPJ]' || ASCII_CHAR(10) || 'CNPJ_0=11222333000181' WHERE CNFE_EMPR_ID = 1",
            {{"SCHEMAS", platform::testing::SchemasDir()}});
    Executa("UPDATE GENERICA SET GENE_PAR2 = '2,00' WHERE GENE_TGEN_ID = 502 AND GENE_ID = 33");
    // A 12% rate from state 35 to state 33, the code the sample note pairs with RJ.
    Executa("INSERT INTO ICMS (ICMS_ID, ICMS_GENE_EMPR_ID_UF_ORI, ICMS_GENE_TGEN_ID_UF_ORI, ICMS_GENE_ID_UF_ORI, "
            "ICMS_GENE_EMPR_ID_UF_DES, ICMS_GENE_TGEN_ID_UF_DES, ICMS_GENE_ID_UF_DES, ICMS_VALOR_ALIQUOTA) "
            "VALUES (1, 0, 502, 35, 0, 502, 33, 12)");
    // The same code as the third item's NCM, which is stored there with blanks around it.
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_PAR1, GENE_PAR3) "
            "VALUES (1, 534, 1, '12345678', '13,45')");
    // The first item of the sample note uses this product's id as its code and the bar code
    // inserted for it below.
    Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_DESC_BASEICMS) "
            "VALUES (555, 1, 'Produto com reducao', 33.33)");
    Executa("INSERT INTO PRODUTO_BAR (PRBA_ID, PRBA_PROD_ID, PRBA_PROD_EMPR_ID, PRBA_COD_BARRA, PRBA_COD_BARRA_INTERNO) "
            "VALUES (9001, 555, 1, '7895550005550', '1')");
  }

  // The id must not be in use yet. The note row goes in first because items and installments refer
  // to it by that id.
  void NotaRegimeNormal(int id) {
    namespace db = platform::db;
    // The amounts agree with the rows below: items of 50, 30 and 100 make 180 in products, and 180
    // plus 10 freight less 5 discount gives the note's 185.
    Executa(
        "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_TIPO_NFE, NTFI_ORIGEM_NOTA, "
        "NTFI_TIPO_NOTA, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, NTFI_CFOP, NTFI_NATUREZA, NTFI_MODALIDADE_FRETE, "
        "NTFI_DEST_TP_IE, NTFI_DEST_OPERACAO, NTFI_DEST_CNPJ, NTFI_DEST_NOME, NTFI_DEST_IE, NTFI_DEST_ENDERECO, "
        "NTFI_DEST_BAIRRO, NTFI_DEST_CEP, NTFI_DEST_MUNICIPIO, NTFI_DEST_MUNICIPIO_CODIGO, NTFI_DEST_FONE, NTFI_DEST_UF, "
        "NTFI_DEST_PAIS, NTFI_DEST_PAIS_CODIGO, NTFI_EXPORTA_UF_SAIDA_PAIS, NTFI_EXPORTA_LOC_EXPORTA, "
        "NTFI_EXPORTA_LOC_DESPACHO, NTFI_PRODUTOR_UF, NTFI_PRODUTOR_UF_CODIGO, NTFI_PRODUTOR_DATA_NOTA, "
        "NTFI_PRODUTOR_MODELO_NOTA, NTFI_PRODUTOR_SERIE_NOTA, NTFI_PRODUTOR_NUMERO_NOTA, NTFI_VALOR_PRODUTOS, "
        "NTFI_VALOR_FRETE, NTFI_VALOR_DESCONTO, NTFI_VALOR_NOTA, NTFI_BASE_ICMS, NTFI_VALOR_ICMS, "
        "NTFI_TRAN_QUANTIDADE, NTFI_TRAN_ESPECIE, NTFI_TRAN_PESO_BRUTO, NTFI_TRAN_PESO_LIQUIDO, "
        "NTFI_INFORMACAO_COMPL, NTFI_INFORMACAO_FISCAL, NTFI_ARQUIVO_XML) VALUES (:ID, 1, 0, 0, 2, 'S', 1234, 9, "
        "'6102', 'VENDA', 0, 1, 3, '11222333000181', 'Cliente Exportador Ltda', '86.528.080', 'Rua do Porto, 10', "
        "'Centro', '20040020', 'Rio de Janeiro', 3304557, '2133334444', 'RJ', 'BRASIL', 1058, 'RJ', 'Porto do Rio', "
        "'Porto do Rio', 'RJ', 33, '2026-11-05 00:00:00', '04', 2, 4567, 180, 10, 5, 185, 120, 12.6, 2, 'CAIXA', "
        "12.5, 11, 'Texto do usuário', '[INFOADFISCO]' || ASCII_CHAR(10) || 'INFOADFISCO=Informacao ao fisco', "
        "'nota.xml')",
        {{"ID", id}});
    // Numbers are kept as text and bound as text, so the database converts exactly the digits
    // written here.
    struct Item {
      int id;
      const char* codigo;
      const char* barras;
      const char* ncm;
      const char* cst;
      const char* qtde;
      const char* unitario;
      const char* total;
    };
    // Each item has a different ICMS CST. The second has a fractional quantity: 1.23456 x 24.30 =
    // 29.999808, stored as 30.
    const Item itens[] = {{1, "555", "7895550005550", "87654321", "20", "2", "25", "50"},
                          {2, "1002", "123", "87654321", "51", "1.23456", "24.30", "30"},
                          {3, "1003", "7891000315507", " 12345678 ", "00", "4", "25", "100"}};
    for (const Item& i : itens) {
      // Item ids are the note id times ten plus 1 to 3, so note 5 gets 51, 52 and 53 and different
      // notes never collide.
      Executa("INSERT INTO NOTAS_FISCAIS_ITENS (NTIT_ID, NTIT_EMPR_ID, NTIT_NTFI_ID, NTIT_NTFI_EMPR_ID, "
              "NTIT_PROD_CODIGO, NTIT_PROD_DESCRICAO, NTIT_PROD_UNIDADE, NTIT_PROD_COD_BARRAS, NTIT_PROD_NCM, "
              "NTIT_PROD_CFOP, NTIT_PROD_ORIGEM, NTIT_PROD_CST_ICMS, NTIT_PROD_ALIQ_ICMS, NTIT_QTDE, "
              "NTIT_VALOR_UNITARIO, NTIT_VALOR_TOTAL, NTIT_BASE_ICMS, NTIT_VALOR_ICMS, NTIT_BENEF, "
              "NTIT_BENEF_DESCRICAO_NFA, NTIT_PROD_CEST) VALUES (:ID, 1, :NOTA, 1, :COD, 'Produto ' || :COD2, ' UN ', "
              ":BARRAS, :NCM, '6102', 0, :CST, 12, :QTDE, :UNIT, :TOTAL, :TOTAL2, 1.5, 'RJ810001', "
              "'Beneficio RJ', 2803800)",
              {{"ID", id * 10 + i.id}, {"NOTA", id}, {"COD", std::string(i.codigo)}, {"COD2", std::string(i.codigo)},
               {"BARRAS", std::string(i.barras)}, {"NCM", std::string(i.ncm)}, {"CST", std::string(i.cst)},
               {"QTDE", std::string(i.qtde)}, {"UNIT", std::string(i.unitario)}, {"TOTAL", std::string(i.total)},
               {"TOTAL2", std::string(i.total)}});
    }
    // The installments add up to the note: 61.67 + 61.67 + 61.66 = 185.00. The second has no due
    // date.
    const char* const parcelas[][3] = {
        {"001", "2027-01-10 00:00:00", "61.67"}, {"002", nullptr, "61.67"}, {"003", "2027-03-10 00:00:00", "61.66"}};
    int n = 0;
    for (const auto& p : parcelas) {
      // Ids follow the items' scheme, in another table. A null date is bound as a null value,
      // since a std::string cannot be built from a null pointer.
      Executa("INSERT INTO NOTAS_FISCAIS_ACERTOS (NFAC_ID, NFAC_NTFI_ID, NFAC_NTFI_EMPR_ID, NFAC_NUMERO, NFAC_DTA_VCTO, "
              "NFAC_VALOR) VALUES (:ID, :NOTA, 1, :NUM, CAST(:VCTO AS TIMESTAMP), :VALOR)",
              {{"ID", id * 10 + (++n)}, {"NOTA", id}, {"NUM", std::string(p[0])},
               {"VCTO", p[1] ? db::Value(std::string(p[1])) : db::Value()}, {"VALOR", std::string(p[2])}});
    }
  }

 private:
  platform::db::Connection& conexao_;
};

}  // namespace packages::nfe::exemplo
