// The NFC-e worker's three queues, as the WHERE conditions of TEnviaNFCE's
// queue read: the passes read them, and the wait reads them again to tell
// whether a note held back may go out. :INICIO and :FIM bound the one-day
// window of the server's time. Constants only.
#pragma once

namespace transmitter {

// Signed NFC-e notes with their XML whose sale is not cancelled.
inline constexpr char kFilaEnvio[] =
    "  NTFI_TIPO_NFE = 1\n"
    "AND NTFI_SITUACAO_NFE = 2\n"
    "AND NTFI_XML IS NOT NULL\n"
    "AND (SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA "
    "AND PEDIDO_FAT.PDFT_STATUS_ID = 4 AND NTFI_ORIGEM_NOTA = 0) = 0\n"
    "AND NTFI_DTA_CADASTRO >= :INICIO\n"
    "AND NTFI_DTA_CADASTRO <= :FIM";

// Signed NFC-e notes of a sale cancelled before they went out: their number
// is voided.
inline constexpr char kFilaInutilizacao[] =
    "  NTFI_TIPO_NFE = 1\n"
    "AND NTFI_SITUACAO_NFE = 2\n"
    "AND (SELECT COUNT(*) FROM PEDIDO_FAT WHERE PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA "
    "AND PEDIDO_FAT.PDFT_STATUS_ID = 4 AND NTFI_ORIGEM_NOTA = 0) = 1\n"
    "AND NTFI_XML IS NOT NULL\n"
    "AND NTFI_DTA_CADASTRO >= :INICIO\n"
    "AND NTFI_DTA_CADASTRO <= :FIM";

// Authorised notes of a cancelled sale, read with PEDIDO_FAT joined.
inline constexpr char kFilaCancelamento[] =
    "  PDFT_STATUS_ID = 4\n"
    "AND NOTAS_FISCAIS.NTFI_SITUACAO_NFE = 3\n"
    "AND NTFI_DTA_EMISSAO >= :INICIO\n"
    "AND NTFI_DTA_EMISSAO <= :FIM";

}  // namespace transmitter
