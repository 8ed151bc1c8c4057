// Small helpers shared by the writer's tests: a minimal document to start
// from and cutting fragments out of the written XML.
#pragma once

#include <string>

#include "nfe_component/model/nfe.h"
#include "nfe_component/writer/nfe_w.h"

namespace nfe::testes {

// A minimal NF-e (model 55) of the given layout from SP with one item
// (CFOP 5102, PIS/COFINS 07) and no taxes set; CRT as given.
inline void DocumentoMinimo(TNFe& nfe, double versao, TpcnCRT crt = crtRegimeNormal,
                            int modelo = 55) {
  nfe.infNFe.versao = versao;
  nfe.ide.cUF = 35;
  nfe.ide.cNF = 12345670;
  nfe.ide.natOp = "VENDA";
  nfe.ide.mod = modelo;
  nfe.ide.serie = 1;
  nfe.ide.nNF = 10;
  nfe.ide.dhEmi = platform::EncodeDateTime(2018, 12, 1, 10, 15, 0);
  nfe.ide.tpNF = tnSaida;
  nfe.ide.cMunFG = 3550308;
  nfe.ide.tpImp = modelo == 65 ? tiNFCe : tiRetrato;
  nfe.ide.verProc = "teste";
  nfe.emit.CNPJCPF = "11222333000181";
  nfe.emit.xNome = "LOJA EXEMPLO LTDA";
  nfe.emit.enderEmit.xLgr = "RUA DAS FLORES";
  nfe.emit.enderEmit.nro = "100";
  nfe.emit.enderEmit.xBairro = "CENTRO";
  nfe.emit.enderEmit.cMun = 3550308;
  nfe.emit.enderEmit.xMun = "SAO PAULO";
  nfe.emit.enderEmit.UF = "SP";
  nfe.emit.enderEmit.CEP = 1001000;
  nfe.emit.IE = "110042490114";
  nfe.emit.CRT = crt;
  nfe.dest.CNPJCPF = "11444777000161";
  nfe.dest.xNome = "CLIENTE";
  nfe.dest.enderDest.xLgr = "AVENIDA BRASIL";
  nfe.dest.enderDest.nro = "1";
  nfe.dest.enderDest.xBairro = "JARDIM";
  nfe.dest.enderDest.cMun = 3550308;
  nfe.dest.enderDest.xMun = "SAO PAULO";
  nfe.dest.enderDest.UF = "SP";
  nfe.dest.indIEDest = inNaoContribuinte;
  TDetCollectionItem& d = nfe.det.Add();
  d.prod.nItem = 1;
  d.prod.cProd = "1";
  d.prod.xProd = "PRODUTO";
  d.prod.NCM = "61091000";
  d.prod.setCFOP("5102");
  d.prod.uCom = "UN";
  d.prod.qCom = Currency::Units(1);
  d.prod.vUnCom = 10;
  d.prod.vProd = Currency::Units(10);
  d.prod.uTrib = "UN";
  d.prod.qTrib = Currency::Units(1);
  d.prod.vUnTrib = 10;
  d.imposto.PIS.CST = pis07;
  d.imposto.COFINS.CST = cof07;
}

// From the first `abre` through the first `fecha` after it; empty when absent.
inline std::string Trecho(const std::string& xml, const std::string& abre,
                          const std::string& fecha) {
  const size_t a = xml.find(abre);
  if (a == std::string::npos) return {};
  const size_t f = xml.find(fecha, a);
  if (f == std::string::npos) return {};
  return xml.substr(a, f + fecha.size() - a);
}

// From the first `abre` up to (not including) the first `ate` after it.
inline std::string TrechoAte(const std::string& xml, const std::string& abre,
                             const std::string& ate) {
  const size_t a = xml.find(abre);
  if (a == std::string::npos) return {};
  const size_t f = xml.find(ate, a);
  if (f == std::string::npos) return {};
  return xml.substr(a, f - a);
}

inline bool Contem(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// All alert lines joined by newlines (for failure messages).
inline std::string Alertas(TNFeW& w) {
  std::string s;
  for (const std::string& a : w.Gerador().ListaDeAlertas()) s += a + "\n";
  return s;
}

}  // namespace nfe::testes
