/*
 * Checks the state of a new document and the ownership rules of its lists. The first tests read
 * defaults straight after construction or Add(), before any field is set. The later ones add,
 * delete and clear items, watching addresses, bounds and the number of live objects.
 */
#include "nfe_component/model/nfe.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(TNFeTest, NewDocumentHasItsDefaultsAndEveryGroup) {
  TNFe nfe;
  EXPECT_EQ(nfe.infNFe.versao, 0);
  EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
  EXPECT_EQ(nfe.emit.enderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.dest.enderDest.cPais, 1058);
  EXPECT_EQ(nfe.dest.enderDest.xPais, "BRASIL");
  EXPECT_EQ(CRTToStr(nfe.emit.CRT), "3");
  EXPECT_EQ(nfe.retirada.cPais, 0);
  EXPECT_TRUE(nfe.retirada.xPais.empty());
  EXPECT_EQ(nfe.entrega.cPais, 0);
  EXPECT_EQ(nfe.det.Count(), 0);
  EXPECT_EQ(nfe.pag.Count(), 0);
  EXPECT_EQ(nfe.pag.vTroco, Currency());
  EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, tpgNenhum);
}

TEST(TNFeTest, NewItemAndPaymentStartWithTheirNotInformedMembers) {
  TNFe nfe;
  TDetCollectionItem& det = nfe.det.Add();
  // Equal addresses show that Add() returns the stored item itself, so writing through the
  // reference changes the document.
  EXPECT_EQ(&det, &nfe.det[nfe.det.Count() - 1]);
  EXPECT_EQ(IndEscalaToStr(det.prod.indEscala), "");
  EXPECT_EQ(det.prod.indEscala, ieNenhum);
  EXPECT_EQ(det.imposto.ICMS.indDeduzDeson, iddNenhum);
  EXPECT_TRUE(det.imposto.ICMS.vBC.IsZero());
  TpagCollectionItem& pag = nfe.pag.Add();
  EXPECT_EQ(pag.indPag, ipNenhum);
  // The unset brand is 255 rather than zero, so value-initialisation alone would not produce it.
  EXPECT_EQ(static_cast<int>(pag.tBand), 255);
  EXPECT_EQ(BandeiraCartaoToStr(pag.tBand), "");
}

TEST(TNFeTest, ListsKeepItemAddressesAndRejectBadIndexes) {
  TNFe nfe;
  TDetCollectionItem& primeiro = nfe.det.Add();
  primeiro.prod.cProd = "A";
  // A hundred more items make the vector reallocate. Only the owning pointers move, so the
  // reference to the first item stays valid.
  for (int i = 0; i < 100; ++i) nfe.det.Add();
  EXPECT_EQ(&primeiro, &nfe.det.GetItem(0));
  EXPECT_EQ(nfe.det.Items(0).prod.cProd, "A");
  // With 101 items the last valid index is 100, so 101 is the first one refused.
  EXPECT_THROW(nfe.det.GetItem(101), std::out_of_range);
  EXPECT_THROW(nfe.det.GetItem(-1), std::out_of_range);
  TDICollectionItem& di = nfe.det[0].prod.DI.Add();
  di.adi.Add().nAdicao = 1;
  TVolCollectionItem& vol = nfe.transp.vol.Add();
  vol.lacres.Add().nLacre = "L1";
  nfe.det[0].prod.comb.origComb.Add().cUFOrig = 35;
  nfe.det[1].prod.comb.origComb.Add().cUFOrig = 41;
  // Frees the item together with its nested lists; primeiro and di dangle from here on.
  nfe.det.Delete(0);
  EXPECT_EQ(nfe.det.Count(), 100);
  nfe.det.Clear();
  EXPECT_EQ(nfe.det.Count(), 0);
}

// Live objects of a two-level list, counted so that freeing is seen by the
// test itself (the sanitizer build runs without leak detection).
struct Folha {
  // Only the default constructor counts up, so a copied Folha would make the count too low when
  // destroyed.
  static inline int vivas = 0;
  Folha() { ++vivas; }
  ~Folha() { --vivas; }
};
struct Ramo {
  static inline int vivos = 0;
  Ramo() { ++vivos; }
  ~Ramo() { --vivos; }
  TFiscalObjectList<Folha> folhas;
};

TEST(TNFeTest, ListsFreeTheirItemsAlsoSeveralLevelsDeep) {
  {
    TFiscalObjectList<Ramo> ramos;
    for (int i = 0; i < 3; ++i) {
      Ramo& ramo = ramos.Add();
      ramo.folhas.Add();
      ramo.folhas.Add();
    }
    EXPECT_EQ(Ramo::vivos, 3);
    EXPECT_EQ(Folha::vivas, 6);
    // Removes the middle branch and its two leaves: 3 becomes 2 and 6 becomes 4.
    ramos.Delete(1);
    EXPECT_EQ(Ramo::vivos, 2);
    EXPECT_EQ(Folha::vivas, 4);
    ramos.GetItem(0).folhas.Clear();
    EXPECT_EQ(Folha::vivas, 2);
    ramos.Clear();
    EXPECT_EQ(Ramo::vivos, 0);
    EXPECT_EQ(Folha::vivas, 0);
    // Refills the cleared list, so that its destructor has something to free at the closing brace.
    ramos.Add().folhas.Add();
  }
  EXPECT_EQ(Ramo::vivos, 0) << "destroying the list frees its items";
  EXPECT_EQ(Folha::vivas, 0) << "and the items' own lists";
}

}  // namespace
}  // namespace nfe
