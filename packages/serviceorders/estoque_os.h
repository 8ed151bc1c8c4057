// EstoqueOS: the stock side of a service order's parts. Reserving takes a
// part's stored quantity from the available stock and marks the part
// reserved; a changed quantity gives the old reservation back before the
// save; a deleted reserved part gives its reservation back after it; closing
// withdraws the parts. Products that do not control stock are compositions
// and move their components. Every movement is one stock record sent through
// EnviaMovimento (the host's TFuncoes::AtualizarEstoque by default), and a
// movement always shares its transaction with the reservation flag that
// records it. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders {

class EstoqueOS {
 public:
  explicit EstoqueOS(TdmOs_Simplificada& dm);

  // Sends one stock record (see TFuncoes::AtualizarEstoque).
  std::function<void(const std::vector<std::string>& registro)> EnviaMovimento;

  // One movement of the stored part of the current order whose product
  // (escopo 'P') or grid variant ('G') is `id`: its stored quantity × sinal.
  // Nothing when the part is not stored or its item does not control stock.
  // `peca` (OSPC_ID) names the part's own row: an item may be on the order
  // on more than one line, each with its own quantity; 0 takes the first.
  void MovEstoque(int tipo, int codigo, int sinal, int64_t id, char escopo, int64_t peca = 0);
  // Reserves every unreserved part and stores the flags, in one transaction
  // with the movements. False (after "Erro ao salvar reserva.") when that
  // failed: nothing moved, nothing marked.
  bool ReservaTudo();
  // The same after asking; a composition without components stays
  // unreserved. True when nothing needed doing or the user said No.
  bool ReservaEstoque();
  // Gives back the reservation of stored parts whose quantity was changed
  // (before a save; the flags are stored by that save).
  void CancelaReserva();
  // Gives back the reservations of the parts deleted during the editing.
  void AtualizarEstoquePecasControle();
  // Withdraws every part of a closed order (reserved ones with kind 3).
  void BaixaEstoque();
  // The part line being entered can take its quantity from stock, together
  // with the order's other lines of the same item.
  bool TemEstoqueProdutos(size_t linha);
  bool TemEstoqueComposicao(int64_t produto, double quantidade, size_t linha);
  // No unreserved part of the order is out of stock (closing).
  bool VerificaEstoque();
  // Gives back the reservation of a composition's components.
  void CancelaReservaComp(int64_t produto, double quantidade);
  // Puts a written-off composition's components back on hand (a closed
  // order cancelled): the movement that undoes BaixaComposicao.
  void DevolveComp(int64_t produto, double quantidade);

  // What the closing of the current order wrote off, per item, still to be
  // matched with its parts (see BaixadaNoEncerramento).
  struct BaixasDaOrdem {
    std::map<std::pair<char, int64_t>, double> restante;
  };
  // Reads the closing's write-offs of the current order (kind 5 movements
  // whose origin is the order) per product ('P') and grid variant ('G').
  BaixasDaOrdem BaixasDoEncerramento();
  // Whether the closing wrote off the stored part `linha` of cdsOs_Pecas,
  // taking its quantity (a kit's: its components') from `baixas`. An order
  // closed at the till by an earlier version only reserved its parts.
  bool BaixadaNoEncerramento(BaixasDaOrdem& baixas, size_t linha);

  // Saves the order as the edit form's OK does for an order in progress,
  // scheduled or at the till: releases of changed parts, the order, the
  // releases of deleted parts (what their stored rows reserved) and then
  // `junto` (the posting of the editing's payments) in one transaction.
  // False when the save or `junto` was refused (nothing written, the
  // editing kept for another try).
  bool GravaComEstoque(bool cancelaReserva, const std::function<bool()>& junto = {});

 private:
  struct Componente {
    int64_t produto = 0;
    double quantidade = 0;
  };
  int64_t EmpresaProduto() const;
  bool ControlaEstoque(int64_t produto);
  std::vector<Componente> Componentes(int64_t produto);
  void EnviaNormal(int codigo, int tipo, double quantidade, int64_t produto, int64_t os);
  void EnviaGrade(int codigo, int tipo, double quantidade, int64_t grade, int64_t produto, int64_t os);
  // Available stock of a product ('P') or grid variant ('G'); false when
  // there is no stock row. `controla` gives PROD_FLG_ESTOQUE = 1.
  bool Disponivel(char escopo, int64_t id, double& disponivel, bool& controla);
  // Stored quantity and flag of the current order's part of that item (of
  // the part `peca` when it is not 0).
  bool Gravada(char escopo, int64_t id, double& quantidade, bool& reservada, int64_t peca = 0);
  // Stored quantity of that item the current order reserves (every line).
  double ReservadoNaOrdem(char escopo, int64_t id);
  bool Reserva(bool perguntar);
  // The deleted parts of the control set take their stored quantity and flag.
  void ControleComoGravado();
  // Reserves a composition's components; true when it has any.
  bool ReservaComposicao(int64_t produto, double quantidade);
  void BaixaComposicao(int64_t produto, double quantidade, int reservado);

  TdmOs_Simplificada& dm_;
  TFuncoes& f_;
};

}  // namespace packages::serviceorders
