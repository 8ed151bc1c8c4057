/* Shared database of the shops' programs: SQL dialect 1, text stored as
   single-byte WIN1252 bytes under character set NONE. In dialect 1 DATE holds
   a date and a time, and NUMERIC wider than 9 digits is DOUBLE PRECISION.

   Per-company tables are keyed by <PREFIX>_ID + <PREFIX>_EMPR_ID; a reference
   to a GENERICA row is the triple <...>_GENE_EMPR_ID_x / _GENE_TGEN_ID_x /
   _GENE_ID_x and carries no foreign key, since company 0 holds rows shared by
   every company. Generators (GEN_<TABLE>_<company>) are created on first use.

   Runs through the database layer's script runner and through isql:
     isql-fb -q -i schema.sql <database>                                    */

SET SQL DIALECT 1;

/* ---- Companies and settings ------------------------------------------ */

CREATE TABLE EMPRESA (
  EMPR_ID                         INTEGER NOT NULL,
  EMPR_NOME_FANTASIA              VARCHAR(60),
  EMPR_RAZAO_SOCIAL               VARCHAR(60),
  EMPR_CNPJ                       VARCHAR(20),
  EMPR_IE                         VARCHAR(20),
  EMPR_IM                         VARCHAR(20),
  EMPR_ENDERECO                   VARCHAR(60),
  EMPR_BAIRRO                     VARCHAR(40),
  EMPR_CIDADE                     VARCHAR(60),
  EMPR_UF                         CHAR(2),
  EMPR_CEP                        VARCHAR(10),
  EMPR_TELEFONE                   VARCHAR(20),
  EMPR_FAX                        VARCHAR(20),
  EMPR_SITE                       VARCHAR(100),
  EMPR_EMAIL                      VARCHAR(100),
  EMPR_LOGOTIPO                   BLOB SUB_TYPE 0,
  EMPR_ICONE                      BLOB SUB_TYPE 0,
  EMPR_GENE_EMPR_ID_CIDADE        INTEGER,
  EMPR_GENE_TGEN_ID_CIDADE        INTEGER,
  EMPR_GENE_ID_CIDADE             INTEGER,
  EMPR_DTA_CADASTRO               TIMESTAMP,
  EMPR_USER_ID                    INTEGER,
  EMPR_PAPEL_PAREDE               BLOB SUB_TYPE 0,
  EMPR_PAPEL_PAREDE_POSICAO       INTEGER,
  EMPR_PAPEL_PAREDE_TRANSPARENTE  INTEGER,
  CONSTRAINT PK_EMPRESA PRIMARY KEY (EMPR_ID)
);

CREATE TABLE CONF_SISTEMA (
  CSIS_ID                         INTEGER NOT NULL,
  CSIS_EMPR_ID                    INTEGER NOT NULL,
  CSIS_CLIE_ID                    INTEGER,
  CSIS_FLG_INTEGRACAO             INTEGER,
  CSIS_PROD_GENE_ID_ALQ_ECF       INTEGER,
  CSIS_CAIXA_EMPRESARIAL          INTEGER DEFAULT 0,
  CONSTRAINT PK_CONF_SISTEMA PRIMARY KEY (CSIS_ID, CSIS_EMPR_ID)
);

CREATE TABLE CONF_NFE (
  CNFE_ID                         INTEGER NOT NULL,
  CNFE_EMPR_ID                    INTEGER NOT NULL,
  CNFE_CSIS_ID                    INTEGER,
  CNFE_CSIS_EMPR_ID               INTEGER,
  CNFE_SERIE_NOTA                 INTEGER,
  CNFE_NUMERO_NOTA                INTEGER,
  CNFE_NUMERO_LOTE                INTEGER,
  CNFE_SERIE_SCAN                 INTEGER,
  CNFE_FORMA_EMISSAO              INTEGER,
  /* The DANFE logo picture (BMP bytes). */
  CNFE_LOGO_MARCA                 BLOB SUB_TYPE 0,
  CNFE_SALVAR                     INTEGER,
  CNFE_PATH_SCHEMA                VARCHAR(255),
  CNFE_DATA_INICIO_CONTINGENCIA   TIMESTAMP,
  CNFE_MOTIVO_CONTINGENCIA        VARCHAR(255),
  CNFE_CERTIFICADO_SERIE          VARCHAR(100),
  CNFE_UF_WS                      CHAR(2),
  CNFE_AMBIENTE                   INTEGER,
  CNFE_VISUALIZA_WS               INTEGER,
  CNFE_TIPO_DANFE                 INTEGER,
  CNFE_PROXY_HOST                 VARCHAR(100),
  CNFE_PROXY_PORTA                VARCHAR(10),
  CNFE_PROXY_USUARIO              VARCHAR(60),
  CNFE_PROXY_SENHA                VARCHAR(60),
  CNFE_REGIME_TRIBUTARIO          INTEGER,
  CNFE_ALIQ_ICMS                  NUMERIC(9,4),
  CNFE_NOME_FANTASIA              VARCHAR(60),
  CNFE_RAZAO_SOCIAL               VARCHAR(60),
  CNFE_CNPJ                       VARCHAR(20),
  CNFE_IE                         VARCHAR(20),
  CNFE_ENDERECO                   VARCHAR(60),
  CNFE_ENDERECO_NRO               VARCHAR(10),
  CNFE_ENDERECO_COMPL             VARCHAR(60),
  CNFE_BAIRRO                     VARCHAR(60),
  CNFE_GENE_EMPR_ID_CIDADE        INTEGER,
  CNFE_GENE_TGEN_ID_CIDADE        INTEGER,
  CNFE_GENE_ID_CIDADE             INTEGER,
  CNFE_CEP                        VARCHAR(10),
  CNFE_TELEFONE                   VARCHAR(20),
  CNFE_FAX                        VARCHAR(20),
  CNFE_EMAIL                      VARCHAR(100),
  CNFE_EMAIL_SMTP                 VARCHAR(100),
  CNFE_EMAIL_PORTA                VARCHAR(10),
  CNFE_EMAIL_USUARIO              VARCHAR(100),
  CNFE_EMAIL_SENHA                VARCHAR(100),
  CNFE_EMAIL_ASSUNTO              VARCHAR(255),
  CNFE_EMAIL_MENSAGEM             BLOB SUB_TYPE 1,
  CNFE_EMAIL_AUT_SSL              INTEGER,
  CNFE_EMAIL_AUT_TLS              INTEGER,
  CNFE_EMAIL_COPIA_EMITENTE       INTEGER,
  CNFE_EMAIL_TIPO_ANEXO           INTEGER,
  CNFE_TIPO_INTEGRACAO            INTEGER,
  CNFE_ENVIA_EMAIL_DESTINATARIO   INTEGER,
  CNFE_EMAIL_CONFIGURACOES        BLOB SUB_TYPE 1,
  CNFE_DIR_ENVIO_HOMO             VARCHAR(255),
  CNFE_DIR_RETORNO_HOMO           VARCHAR(255),
  CNFE_DIR_ENVIO_PRODUCAO         VARCHAR(255),
  CNFE_DIR_RETORNO_PRODUCAO       VARCHAR(255),
  CNFE_DTA_CADASTRO               TIMESTAMP,
  CNFE_USER_ID                    INTEGER,
  CNFE_DATA_VENC_CERTIFICADO      TIMESTAMP,
  CNFE_SVCRS_UF                   VARCHAR(60),
  CNFE_SVCAN_UF                   VARCHAR(60),
  CNFE_MUDAR_DATA_SAIDA_NFE       INTEGER,
  CNFE_NFCE_IDTOKEN               VARCHAR(10),
  CNFE_NFCE_TOKEN                 VARCHAR(60),
  CNFE_NFCE_SERIE_NOTA            INTEGER,
  CNFE_NFCE_NUMERO_NOTA           INTEGER,
  CNFE_NFCE_NUMERO_LOTE           INTEGER,
  CNFE_NFCE_SERIE_SCAN            INTEGER,
  CNFE_NFCE_FORMA_EMISSAO         INTEGER,
  CNFE_NFCE_DATA_INICIO_CONTI     TIMESTAMP,
  CNFE_NFCE_MOTIVO_CONTI          VARCHAR(255),
  CNFE_CERTIFICADO_SENHA          VARCHAR(100),
  CNFE_VERSAO_PROTOCOLO           INTEGER,
  CNFE_XML_SIGN_LIB               INTEGER,
  CNFE_HTTP_LIB                   INTEGER,
  CNFE_CRYPT_LIB                  INTEGER,
  CNFE_SSL_LIB                    INTEGER,
  CNFE_SSL_TYPE                   INTEGER,
  CNFE_REGEDIT                    INTEGER,
  /* Third parties allowed to download the company's XML: INI text, section CNPJ. */
  CNFE_CNPJ_AUTORIZADOS           BLOB SUB_TYPE 1,
  CNFE_SEQUENCIA_CARTA_DE_CORRECA INTEGER,
  CNFE_NFCE_VALOR_MAX             DOUBLE PRECISION,
  CNFE_NFCE_VALOR_MAX_SEM_CPF     DOUBLE PRECISION,
  CNFE_NFCE_ERROS_ATIVA_CONT      BLOB SUB_TYPE 1,
  CNFE_VPE_CHAVE_ACESSO_VALIDADOR VARCHAR(100),
  CNFE_RESP_TEC_FLG_INFORMAR      INTEGER,
  CNFE_RESP_TEC_IDCSRT            INTEGER,
  CNFE_RESP_TEC_HASHCSRT          VARCHAR(50),
  CNFE_RESP_TEC_CNPJ              VARCHAR(14),
  CNFE_RESP_TEC_CONTATO           VARCHAR(60),
  CNFE_RESP_TEC_EMAIL             VARCHAR(60),
  CNFE_RESP_TEC_FONE              VARCHAR(14),
  CNFE_FCP                        DOUBLE PRECISION,
  CNFE_REGIME_TRIBUTARIO_ISSQN    INTEGER,
  CNFE_RATEIO_ISSQN               INTEGER,
  CONSTRAINT PK_CONF_NFE PRIMARY KEY (CNFE_ID, CNFE_EMPR_ID)
);

CREATE TABLE CONF_OMIE (
  COOM_ID                         INTEGER NOT NULL,
  COOM_EMPR_ID                    INTEGER NOT NULL,
  COOM_CSIS_ID                    INTEGER,
  COOM_CSIS_EMPR_ID               INTEGER,
  COOM_APP_KEY                    VARCHAR(100),
  COOM_SECRET_KEY                 VARCHAR(100),
  COOM_ORIGEM_PROD_PADRAO         VARCHAR(10),
  COOM_FLG_PERC_AUTO              INTEGER,
  COOM_PERC_DESC_FINAL            NUMERIC(9,4),
  COOM_PERC_DESC_MINIMO           NUMERIC(9,4),
  COOM_PERC_DESC_ESPECIAL         NUMERIC(9,4),
  COOM_PERC_DESC_ATACADO          NUMERIC(9,4),
  COOM_FLG_ARREDONDA_PRECO        INTEGER,
  COOM_COD_CC_CAIXA               NUMERIC(18,0),
  COOM_COD_CATEGORIA_SUPRIMENTO   VARCHAR(20),
  COMM_COD_CATEGORIA_SANGRIA      VARCHAR(20),
  COOM_COD_CATEGORIA_CAIXA        VARCHAR(20),
  COOM_COD_CC_CRED                NUMERIC(18,0),
  COOM_COD_CATEGORIA_CRED         VARCHAR(20),
  COOM_COD_CC_CARTAO              NUMERIC(18,0),
  COOM_COD_CATEGORIA_CARTAO       VARCHAR(20),
  COOM_COD_TRANSP                 VARCHAR(50),
  CONSTRAINT PK_CONF_OMIE PRIMARY KEY (COOM_ID, COOM_EMPR_ID)
);

CREATE TABLE CONF_OMIE_ETAPAS (
  COOD_ID                         INTEGER NOT NULL,
  COOD_EMPR_ID                    INTEGER NOT NULL,
  COOD_ETAPA_VAREJON              INTEGER,
  COOD_GENE_EMPR_ID_OMIE_ETAPA    INTEGER,
  COOD_GENE_TGEN_ID_OMIE_ETAPA    INTEGER,
  COOD_GENE_ID_OMIE_ETAPA         INTEGER,
  CONSTRAINT PK_CONF_OMIE_ETAPAS PRIMARY KEY (COOD_ID, COOD_EMPR_ID)
);

CREATE TABLE CONF_SAIBWEB (
  CSWE_ID                         INTEGER NOT NULL,
  CSWE_EMPR_ID                    INTEGER NOT NULL,
  CSWE_CSIS_ID                    INTEGER,
  CSWE_CSIS_EMPR_ID               INTEGER,
  CSWE_FLG_INT_ATIVA              VARCHAR(1),
  CSWE_TOKEN                      VARCHAR(300),
  CSWE_BASEURL                    VARCHAR(300),
  CSWE_FLG_PERC_AUTO              NUMERIC(9,4),
  CSWE_PERC_DESC_FINAL            NUMERIC(9,4),
  CSWE_PERC_DESC_MINIMO           NUMERIC(9,4),
  CSWE_PERC_DESC_ESPECIAL         NUMERIC(9,4),
  CSWE_PERC_DESC_ATACADO          NUMERIC(9,4),
  CSWE_FLG_ARREDONDA_PRECO        INTEGER,
  CSWE_ORIGEM_PROD_PADRAO         VARCHAR(10),
  CSWE_SINCRONIZA_CAIXA           INTEGER,
  CSWE_ALIQ_COFINS                NUMERIC(9,4),
  CSWE_ALIQ_PIS                   NUMERIC(9,4),
  CSWE_FLG_EST_ONLINE             INTEGER,
  CSWE_GEN_ID_EST_ONLINE          INTEGER,
  CSWE_GEN_DESCR_EST_ONLINE       VARCHAR(60),
  CSWE_FLG_DV                     VARCHAR(1),
  CONSTRAINT PK_CONF_SAIBWEB PRIMARY KEY (CSWE_ID, CSWE_EMPR_ID)
);

CREATE TABLE CONF_DASHBOARD (
  CODA_ID                         INTEGER NOT NULL,
  CODA_EMPR_ID                    INTEGER NOT NULL,
  CODA_CSIS_ID                    INTEGER,
  CODA_CSIS_EMPR_ID               INTEGER,
  CODA_LOJA_ID                    INTEGER,
  CODA_FLG_INT_ATIVA              VARCHAR(1),
  CONSTRAINT PK_CONF_DASHBOARD PRIMARY KEY (CODA_ID, CODA_EMPR_ID)
);

CREATE TABLE TERMINAL (
  TERM_ID                         INTEGER NOT NULL,
  TERM_EMPR_ID                    INTEGER DEFAULT 0 NOT NULL,
  TERM_SERIAL                     VARCHAR(60),
  TERM_HARDWARE                   VARCHAR(100),
  CONSTRAINT PK_TERMINAL PRIMARY KEY (TERM_ID, TERM_EMPR_ID)
);

/* ---- Host menu, users and rights ------------------------------------- */

/* MENU_DESCRICAO, MENU_NOME_BPL and MENU_CLASSE_FORM_BPL hold the helper's
   enciphered form (TFuncoes.Criptografar); MENU_ID is also the routine number. */
CREATE TABLE MENU (
  MENU_ID                         INTEGER NOT NULL,
  MENU_GENE_EMPR_ID_TIPO          INTEGER,
  MENU_GENE_TGEN_ID_TIPO          INTEGER,
  MENU_GENE_ID_TIPO               INTEGER,
  MENU_CODIGO                     VARCHAR(20),
  MENU_DESCRICAO                  VARCHAR(100),
  MENU_ATIVO                      INTEGER DEFAULT 1,
  MENU_NOME_BPL                   VARCHAR(100),
  MENU_CLASSE_FORM_BPL            VARCHAR(100),
  MENU_PARAMETRO_ABERT            VARCHAR(255),
  MENU_MENU_ID                    INTEGER,
  MENU_IMAGEM                     BLOB SUB_TYPE 0,
  MENU_IMAGEM2                    BLOB SUB_TYPE 0,
  CONSTRAINT PK_MENU PRIMARY KEY (MENU_ID)
);

CREATE TABLE MENU_PROD (
  MNPR_MENU_ID                    INTEGER NOT NULL,
  MNPR_GENE_ID_PROD               INTEGER NOT NULL,
  CONSTRAINT PK_MENU_PROD PRIMARY KEY (MNPR_MENU_ID, MNPR_GENE_ID_PROD)
);

/* USER_SENHA: the upper-cased password through TFuncoes.Criptografar, trimmed. */
CREATE TABLE USUARIO (
  USER_ID                         INTEGER NOT NULL,
  USER_NOME_COMPLETO              VARCHAR(50),
  USER_LOGIN                      CHAR(10),
  USER_SENHA                      CHAR(10),
  USER_ATIVO                      INTEGER DEFAULT 1,
  USER_NUNCA_EXPIRA               INTEGER,
  USER_VALIDADE_SENHA             TIMESTAMP,
  USER_DIAS_EXPIRAR               INTEGER,
  USER_DTA_SENHA                  TIMESTAMP,
  USER_DTA_CADASTRO               TIMESTAMP,
  USER_USER_ID                    INTEGER,
  USER_MENU_ID                    INTEGER,
  USER_GENE_EMPR_ID_GRUPO         INTEGER,
  USER_GENE_TGEN_ID_GRUPO         INTEGER,
  USER_GENE_ID_GRUPO              INTEGER,
  USER_PERF_ID                    INTEGER,
  USER_PERF_EMPR_ID               INTEGER,
  /* The password's slow salted hash with its parameters (PBKDF2-HMAC-SHA256,
     "pbkdf2-sha256$<iterations>$<salt>$<hash>"); USER_SENHA keeps the host's form. */
  USER_SENHA_HASH                 VARCHAR(200),
  CONSTRAINT PK_USUARIO PRIMARY KEY (USER_ID)
);

CREATE TABLE USUARIO_EMPR (
  USEP_ID                         INTEGER NOT NULL,
  USEP_USER_ID                    INTEGER,
  USEP_EMPR_ID                    INTEGER,
  CONSTRAINT PK_USUARIO_EMPR PRIMARY KEY (USEP_ID)
);

/* One menu right of a user in a company; ids come from GEN_USUARIO_M_<company>. */
CREATE TABLE USUARIO_M (
  USRM_ID                         INTEGER NOT NULL,
  USRM_USER_ID                    INTEGER,
  USRM_EMPR_ID                    INTEGER NOT NULL,
  USRM_MENU_ID                    INTEGER,
  CONSTRAINT PK_USUARIO_M PRIMARY KEY (USRM_ID, USRM_EMPR_ID)
);

CREATE INDEX IX_USUARIO_M_USUARIO ON USUARIO_M (USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID);

/* ---- Generic code lists ---------------------------------------------- */

CREATE TABLE GENERICA (
  GENE_EMPR_ID                    INTEGER NOT NULL,
  GENE_TGEN_ID                    INTEGER NOT NULL,
  GENE_ID                         INTEGER NOT NULL,
  GENE_DESCR                      VARCHAR(100),
  GENE_COMENTARIO                 VARCHAR(255),
  GENE_NUMBER1                    NUMERIC(15,4),
  GENE_NUMBER2                    NUMERIC(15,4),
  GENE_NUMBER3                    NUMERIC(15,4),
  GENE_PAR1                       VARCHAR(60),
  GENE_PAR2                       VARCHAR(60),
  GENE_PAR3                       VARCHAR(60),
  GENE_GENE_EMPR_ID_PROP          INTEGER,
  GENE_GENE_TGEN_ID_PROP          INTEGER,
  GENE_GENE_ID_PROP               INTEGER,
  GENE_DTA_CADASTRO               TIMESTAMP,
  GENE_USER_ID                    INTEGER,
  CONSTRAINT PK_GENERICA PRIMARY KEY (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID)
);

/* One row per (company, type, id): type 40 is the installation's dashboard
   and server access (INI text), type 43 the PIX settings. GEBL_ID is drawn
   from a generator at every save and identifies nothing. */
CREATE TABLE GENERICA_BLOB (
  GEBL_ID                         INTEGER NOT NULL,
  GEBL_GENE_EMPR_ID               INTEGER NOT NULL,
  GEBL_GENE_TGEN_ID               INTEGER NOT NULL,
  GEBL_GENE_ID                    INTEGER NOT NULL,
  GEBL_BLOB1                      BLOB SUB_TYPE 1,
  GEBL_BLOB2                      BLOB SUB_TYPE 0,
  GEBL_USER_ID                    INTEGER,
  GEBL_DTA_CADASTRO               TIMESTAMP,
  CONSTRAINT PK_GENERICA_BLOB PRIMARY KEY (GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID)
);

/* ---- Customers and sellers ------------------------------------------- */

CREATE TABLE CLIENTES (
  CLIE_ID                         INTEGER NOT NULL,
  CLIE_EMPR_ID                    INTEGER NOT NULL,
  CLIE_TIPO_PESSOA                CHAR(1),
  CLIE_RAZAO_SOCIAL               VARCHAR(60),
  CLIE_NOME_FANTASIA              VARCHAR(60),
  CLIE_CNPJ                       VARCHAR(20),
  CLIE_IE                         VARCHAR(20),
  CLIE_EMAIL                      VARCHAR(100),
  CLIE_ATIVO                      INTEGER,
  CLIE_TP_IE                      INTEGER,
  CLIE_DTA_CADASTRO               TIMESTAMP,
  CLIE_USER_ID                    INTEGER,
  CLIE_OBS                        BLOB SUB_TYPE 1,
  CLIE_OMIE_ID                    VARCHAR(30),
  CLIE_OMSY_EMPR_ID               INTEGER,
  CLIE_OMSY_ID                    INTEGER,
  CLIE_AVISAR                     INTEGER,
  CLIE_DASH_STATUS_ID             INTEGER,
  CLIE_DTA_ANIVERSARIO            TIMESTAMP,
  CONSTRAINT PK_CLIENTES PRIMARY KEY (CLIE_ID, CLIE_EMPR_ID)
);

CREATE TABLE CLIENTE_END (
  CLEN_ID                         INTEGER NOT NULL,
  CLEN_CLIE_ID                    INTEGER,
  CLEN_CLIE_EMPR_ID               INTEGER NOT NULL,
  CLEN_GENE_EMPR_ID_TP_END        INTEGER,
  CLEN_GENE_TGEN_ID_TP_END        INTEGER,
  CLEN_GENE_ID_TP_END             INTEGER,
  CLEN_CEP                        VARCHAR(10),
  CLEN_ENDERECO                   VARCHAR(60),
  CLEN_BAIRRO                     VARCHAR(30),
  CLEN_NUMERO                     INTEGER,
  CLEN_GENE_EMPR_ID_CIDADE        INTEGER,
  CLEN_GENE_TGEN_ID_CIDADE        INTEGER,
  CLEN_GENE_ID_CIDADE             INTEGER,
  CLEN_COMPLEMENTO                VARCHAR(50),
  CLEN_DTA_CADASTRO               TIMESTAMP,
  CLEN_USER_ID                    INTEGER,
  CONSTRAINT PK_CLIENTE_END PRIMARY KEY (CLEN_ID, CLEN_CLIE_EMPR_ID)
);

CREATE TABLE CLIENTE_TEL (
  CLIT_ID                         INTEGER NOT NULL,
  CLIT_CLIE_ID                    INTEGER,
  CLIT_CLIE_EMPR_ID               INTEGER NOT NULL,
  CLIT_GENE_EMPR_ID_TP_TEL        INTEGER,
  CLIT_GENE_TGEN_ID_TP_TEL        INTEGER,
  CLIT_GENE_ID_TP_TEL             INTEGER,
  CLIT_DDD                        VARCHAR(2),
  CLIT_NUMERO                     VARCHAR(9),
  CLIT_DTA_CADASTRO               TIMESTAMP,
  CLIT_USER_ID                    INTEGER,
  CONSTRAINT PK_CLIENTE_TEL PRIMARY KEY (CLIT_ID, CLIT_CLIE_EMPR_ID)
);

/* The quick customer register: the phone's extension, the address's notes
   and its neighbourhood (a GENERICA row, kept by other modules). */
ALTER TABLE CLIENTE_TEL
  ADD CLIT_RAMAL                      VARCHAR(4);

ALTER TABLE CLIENTE_END
  ADD CLEN_OBS                        VARCHAR(255),
  ADD CLEN_GENE_EMPR_ID_BAIRRO        INTEGER,
  ADD CLEN_GENE_TGEN_ID_BAIRRO        INTEGER,
  ADD CLEN_GENE_ID_BAIRRO             INTEGER;

CREATE TABLE VENDEDOR (
  VEND_ID                         INTEGER NOT NULL,
  VEND_EMPR_ID                    INTEGER NOT NULL,
  VEND_NOME                       VARCHAR(60),
  VEND_ATIVO                      CHAR(1),
  VEND_EMAIL                      VARCHAR(100),
  VEND_USER_ID                    INTEGER,
  VEND_DTA_CADASTRO               TIMESTAMP,
  VEND_OMIE_ID                    VARCHAR(30),
  VEND_OMSY_EMPR_ID               INTEGER,
  VEND_OMSY_ID                    INTEGER,
  VEND_DASH_STATUS_ID             INTEGER,
  CONSTRAINT PK_VENDEDOR PRIMARY KEY (VEND_ID, VEND_EMPR_ID)
);

CREATE TABLE OMIE_SYNC (
  OMSY_ID                         INTEGER NOT NULL,
  OMSY_EMPR_ID                    INTEGER NOT NULL,
  OMSY_DTA_CADASTRO               TIMESTAMP,
  OMSY_USER_ID                    INTEGER,
  CONSTRAINT PK_OMIE_SYNC PRIMARY KEY (OMSY_ID, OMSY_EMPR_ID)
);

/* ---- Products, prices and stock -------------------------------------- */

CREATE TABLE GRUPO_FISCAL (
  GRFC_ID                         INTEGER NOT NULL,
  GRFC_EMPR_ID                    INTEGER NOT NULL,
  GRFC_DESCRICAO                  VARCHAR(60),
  GRFC_ATIVO                      INTEGER,
  GRFC_TRIBUTACAO                 INTEGER,
  GRFC_ORIGEM_PROD                INTEGER,
  GRFC_DTA_CADASTRO               TIMESTAMP,
  GRFC_USER_ID                    INTEGER,
  CONSTRAINT PK_GRUPO_FISCAL PRIMARY KEY (GRFC_ID, GRFC_EMPR_ID)
);

CREATE TABLE GRUPO_FISCAL_ITENS_S (
  GRFS_ID                         INTEGER NOT NULL,
  GRFS_EMPR_ID                    INTEGER NOT NULL,
  GRFS_GENE_EMPR_ID_CFOP          INTEGER,
  GRFS_GENE_TGEN_ID_CFOP          INTEGER,
  GRFS_GENE_ID_CFOP               INTEGER,
  GRFS_GENE_EMPR_ID_ICMS          INTEGER,
  GRFS_GENE_TGEN_ID_ICMS          INTEGER,
  GRFS_GENE_ID_ICMS               INTEGER,
  GRFS_GENE_EMPR_ID_ICMS_SIMP     INTEGER,
  GRFS_GENE_TGEN_ID_ICMS_SIMP     INTEGER,
  GRFS_GENE_ID_ICMS_SIMP          INTEGER,
  GRFS_GENE_EMPR_ID_IPI           INTEGER,
  GRFS_GENE_TGEN_ID_IPI           INTEGER,
  GRFS_GENE_ID_IPI                INTEGER,
  GRFS_GENE_EMPR_ID_PIS           INTEGER,
  GRFS_GENE_TGEN_ID_PIS           INTEGER,
  GRFS_GENE_ID_PIS                INTEGER,
  GRFS_GENE_EMPR_ID_COFINS        INTEGER,
  GRFS_GENE_TGEN_ID_COFINS        INTEGER,
  GRFS_GENE_ID_COFINS             INTEGER,
  GRFS_ALIQ_ICMS                  NUMERIC(9,4),
  GRFS_ALIQ_ICMS_SIMP             NUMERIC(9,4),
  GRFS_ALIQ_IPI                   NUMERIC(9,4),
  GRFS_ALIQ_PIS                   NUMERIC(9,4),
  GRFS_ALIQ_COFINS                NUMERIC(9,4),
  CONSTRAINT PK_GRUPO_FISCAL_ITENS_S PRIMARY KEY (GRFS_ID, GRFS_EMPR_ID)
);

CREATE TABLE GRUPO_FISCAL_ITENS (
  GRFI_ID                         INTEGER NOT NULL,
  GRFI_EMPR_ID                    INTEGER NOT NULL,
  GRFI_GRFC_ID                    INTEGER,
  GRFI_GRFC_EMPR_ID               INTEGER,
  GRFI_GENE_EMPR_ID_CFOP          INTEGER,
  GRFI_GENE_TGEN_ID_CFOP          INTEGER,
  GRFI_GENE_ID_CFOP               INTEGER,
  GRFI_GENE_EMPR_ID_ICMS          INTEGER,
  GRFI_GENE_TGEN_ID_ICMS          INTEGER,
  GRFI_GENE_ID_ICMS               INTEGER,
  GRFI_GENE_EMPR_ID_ICMS_SIMP     INTEGER,
  GRFI_GENE_TGEN_ID_ICMS_SIMP     INTEGER,
  GRFI_GENE_ID_ICMS_SIMP          INTEGER,
  GRFI_GENE_EMPR_ID_IPI           INTEGER,
  GRFI_GENE_TGEN_ID_IPI           INTEGER,
  GRFI_GENE_ID_IPI                INTEGER,
  GRFI_GENE_EMPR_ID_PIS           INTEGER,
  GRFI_GENE_TGEN_ID_PIS           INTEGER,
  GRFI_GENE_ID_PIS                INTEGER,
  GRFI_GENE_EMPR_ID_COFINS        INTEGER,
  GRFI_GENE_TGEN_ID_COFINS        INTEGER,
  GRFI_GENE_ID_COFINS             INTEGER,
  GRFI_ALIQ_ICMS                  NUMERIC(9,4),
  GRFI_ALIQ_ICMS_SIMP             NUMERIC(9,4),
  GRFI_ALIQ_IPI                   NUMERIC(9,4),
  GRFI_ALIQ_PIS                   NUMERIC(9,4),
  GRFI_ALIQ_COFINS                NUMERIC(9,4),
  GRFI_GRFS_ID                    INTEGER,
  GRFI_GRFS_EMPR_ID               INTEGER,
  GRFI_DTA_CADASTRO               TIMESTAMP,
  GRFI_USER_ID                    INTEGER,
  CONSTRAINT PK_GRUPO_FISCAL_ITENS PRIMARY KEY (GRFI_ID, GRFI_EMPR_ID)
);

CREATE TABLE PRODUTOS (
  PROD_ID                         INTEGER NOT NULL,
  PROD_EMPR_ID                    INTEGER NOT NULL,
  PROD_DESCRICAO                  VARCHAR(60),
  PROD_ABREV                      VARCHAR(35),
  PROD_UNIDADE                    VARCHAR(3),
  PROD_GENE_EMPR_ID_TP_PROD       INTEGER,
  PROD_GENE_TGEN_ID_TP_PROD       INTEGER,
  PROD_GENE_ID_TP_PROD            INTEGER,
  PROD_GENE_EMPR_ID_GRUPO         INTEGER,
  PROD_GENE_TGEN_ID_GRUPO         INTEGER,
  PROD_GENE_ID_GRUPO              INTEGER,
  PROD_GENE_EMPR_ID_ALQ_ECF       INTEGER,
  PROD_GENE_TGEN_ID_ALQ_ECF       INTEGER,
  PROD_GENE_ID_ALQ_ECF            INTEGER,
  PROD_GENE_EMPR_ID_MARCA         INTEGER,
  PROD_GENE_TGEN_ID_MARCA         INTEGER,
  PROD_GENE_ID_MARCA              INTEGER,
  PROD_GENE_EMPR_ID_MODELO        INTEGER,
  PROD_GENE_TGEN_ID_MODELO        INTEGER,
  PROD_GENE_ID_MODELO             INTEGER,
  PROD_GENE_EMPR_ID_NCM           INTEGER,
  PROD_GENE_TGEN_ID_NCM           INTEGER,
  PROD_GENE_ID_NCM                INTEGER,
  PROD_EST_MINIMO                 NUMERIC(15,4),
  PROD_FLG_ATIVO                  INTEGER,
  PROD_GARANTIA                   INTEGER,
  PROD_FLG_FRACIONADO             INTEGER,
  PROD_DTA_CADASTRO               TIMESTAMP,
  PROD_USER_ID                    INTEGER,
  PROD_GRFC_ID                    INTEGER,
  PROD_GRFC_EMPR_ID               INTEGER,
  PROD_CEST                       VARCHAR(10),
  PROD_DESC_BASEICMS              NUMERIC(15,4),
  PROD_OMSY_EMPR_ID               INTEGER,
  PROD_OMSY_ID                    INTEGER,
  PROD_OMIE_ID                    VARCHAR(30),
  PROD_FLG_ESTOQUE                INTEGER,
  PROD_PRC_CUSTO                  NUMERIC(15,4),
  PROD_DASH_STATUS_ID             INTEGER,
  PROD_FATOR_CX                   NUMERIC(15,4),
  PROD_FORN_ID                    INTEGER,
  CONSTRAINT PK_PRODUTOS PRIMARY KEY (PROD_ID, PROD_EMPR_ID)
);

CREATE TABLE PRODUTO_GRADE (
  PROG_ID                         INTEGER NOT NULL,
  PROG_PROD_ID                    INTEGER,
  PROG_PROD_EMPR_ID               INTEGER NOT NULL,
  PROG_EMPR_ID                    INTEGER,
  PROG_DESCRICAO                  VARCHAR(60),
  CONSTRAINT PK_PRODUTO_GRADE PRIMARY KEY (PROG_ID, PROG_PROD_EMPR_ID)
);

CREATE INDEX IX_PRODUTO_GRADE_PROD ON PRODUTO_GRADE (PROG_PROD_ID, PROG_PROD_EMPR_ID);

CREATE TABLE PRODUTO_BAR (
  PRBA_ID                         INTEGER NOT NULL,
  PRBA_PROD_ID                    INTEGER,
  PRBA_PROD_EMPR_ID               INTEGER NOT NULL,
  PRBA_COD_BARRA                  VARCHAR(30),
  PRBA_COD_BARRA_INTERNO          VARCHAR(1),
  PRBA_DTA_CADASTRO               TIMESTAMP,
  PRBA_USER_ID                    INTEGER,
  CONSTRAINT PK_PRODUTO_BAR PRIMARY KEY (PRBA_ID, PRBA_PROD_EMPR_ID)
);

CREATE INDEX IX_PRODUTO_BAR_COD_BARRA ON PRODUTO_BAR (PRBA_COD_BARRA);
CREATE INDEX IX_PRODUTO_BAR_PROD ON PRODUTO_BAR (PRBA_PROD_ID, PRBA_PROD_EMPR_ID);

CREATE TABLE PRODUTO_CODBARRA_GRADE (
  PRCB_ID                         INTEGER NOT NULL,
  PRCB_PROG_ID                    INTEGER,
  PRCB_PROG_PROD_EMPR_ID          INTEGER NOT NULL,
  PRCB_COD_BARRA                  VARCHAR(30),
  PRCB_COD_BARRA_INTERNO          VARCHAR(1),
  PRCB_PROG_EMPR_ID               INTEGER,
  PRCB_PROG_PROD_ID               INTEGER,
  CONSTRAINT PK_PRODUTO_CODBARRA_GRADE PRIMARY KEY (PRCB_ID, PRCB_PROG_PROD_EMPR_ID)
);

/* Bar codes of variants are looked up by code when a note is prepared. */
CREATE INDEX IX_PRODUTO_CODBARRA_GRADE_COD ON PRODUTO_CODBARRA_GRADE (PRCB_COD_BARRA);

CREATE TABLE PRODUTO_PESQUISA (
  PRPQ_ID                         INTEGER NOT NULL,
  PRPQ_EMPR_ID                    INTEGER NOT NULL,
  PRPQ_PROD_ID                    INTEGER,
  PRPQ_PROD_EMPR_ID               INTEGER,
  PRPQ_COD_PESQUISA               VARCHAR(60),
  PRPQ_DTA_CADASTRO               TIMESTAMP,
  PRPQ_USER_ID                    INTEGER,
  CONSTRAINT PK_PRODUTO_PESQUISA PRIMARY KEY (PRPQ_ID, PRPQ_EMPR_ID)
);

CREATE INDEX IX_PRODUTO_PESQUISA_COD ON PRODUTO_PESQUISA (PRPQ_COD_PESQUISA);
CREATE INDEX IX_PRODUTO_PESQUISA_PROD ON PRODUTO_PESQUISA (PRPQ_PROD_ID, PRPQ_PROD_EMPR_ID);

/* Search codes of product variants. */
CREATE TABLE PRODUTO_PESQ_GRADE (
  PROQ_ID                         INTEGER NOT NULL,
  PROQ_EMPR_ID                    INTEGER NOT NULL,
  PROQ_PROG_ID                    INTEGER,
  PROQ_PROG_EMPR_ID               INTEGER,
  PROQ_PROG_PROD_ID               INTEGER,
  PROQ_PROG_PROD_EMPR_ID          INTEGER,
  PROQ_COD_PESQUISA               VARCHAR(60),
  PROQ_DTA_CADASTRO               TIMESTAMP,
  PROQ_USER_ID                    INTEGER,
  CONSTRAINT PK_PRODUTO_PESQ_GRADE PRIMARY KEY (PROQ_ID, PROQ_EMPR_ID)
);

/* Sequential bar codes: one row per unit of a numbered batch of a product. */
CREATE TABLE PRODUTO_BAR_SEQ (
  PRBS_ID                         INTEGER NOT NULL,
  PRBS_EMPR_ID                    INTEGER NOT NULL,
  PRBS_PROD_ID                    INTEGER,
  PRBS_PROD_EMPR_ID               INTEGER,
  PRBS_COD_BARRA                  VARCHAR(50),
  PRBS_LOTE_NUMERO                INTEGER,
  PRBS_LOTE_ATUAL                 INTEGER,
  PRBS_LOTE_TOTAL                 INTEGER,
  PRBS_DTA_CADASTRO               TIMESTAMP,
  PRBS_USER_ID                    INTEGER,
  CONSTRAINT PK_PRODUTO_BAR_SEQ PRIMARY KEY (PRBS_ID, PRBS_EMPR_ID)
);

CREATE INDEX IX_PRODUTO_BAR_SEQ_PROD ON PRODUTO_BAR_SEQ (PRBS_PROD_ID, PRBS_PROD_EMPR_ID);

CREATE TABLE PRODUTO_CARAC (
  PRCA_ID                         INTEGER NOT NULL,
  PRCA_EMPR_ID                    INTEGER NOT NULL,
  PRCA_PROD_ID                    INTEGER,
  PRCA_PROD_EMPR_ID               INTEGER,
  PRCA_GENE_EMPR_ID_CARAC         INTEGER,
  PRCA_GENE_TGEN_ID_CARAC         INTEGER,
  PRCA_GENE_ID_CARAC              INTEGER,
  PRCA_DTA_CADASTRO               TIMESTAMP,
  PRCA_USER_ID                    INTEGER,
  CONSTRAINT PK_PRODUTO_CARAC PRIMARY KEY (PRCA_ID, PRCA_EMPR_ID)
);

CREATE INDEX IX_PRODUTO_CARAC_PROD ON PRODUTO_CARAC (PRCA_PROD_ID, PRCA_PROD_EMPR_ID);

CREATE TABLE TAB_PRECO (
  TPRC_ID                         INTEGER NOT NULL,
  TPRC_EMPR_ID                    INTEGER NOT NULL,
  TPRC_GENE_EMPR_ID_TAB_PRC       INTEGER,
  TPRC_GENE_TGEN_ID_TAB_PRC       INTEGER,
  TPRC_GENE_ID_TAB_PRC            INTEGER,
  TPRC_PROD_ID                    INTEGER,
  TPRC_PROD_EMPR_ID               INTEGER,
  TPRC_DTA_VIGENCIA               TIMESTAMP,
  TPRC_DTA_VALIDADE               TIMESTAMP,
  TPRC_PRC_FINAL                  NUMERIC(15,4),
  TPRC_PRC_ESP                    NUMERIC(15,4),
  TPRC_PRC_VAREJO                 NUMERIC(15,4),
  TPRC_PRC_MINIMO                 NUMERIC(15,4),
  TPRC_OMSY_EMPR_ID               INTEGER,
  TPRC_OMSY_ID                    INTEGER,
  TPRC_DTA_CADASTRO               TIMESTAMP,
  TPRC_USER_ID                    INTEGER,
  CONSTRAINT PK_TAB_PRECO PRIMARY KEY (TPRC_ID, TPRC_EMPR_ID)
);

CREATE TABLE TAB_PRECO_CABECALHO (
  TPCA_ID                         INTEGER NOT NULL,
  TPCA_EMPR_ID                    INTEGER NOT NULL,
  TPCA_GENE_EMPR_ID_TAB_PRC       INTEGER,
  TPCA_GENE_TGEN_ID_TAB_PRC       INTEGER,
  TPCA_GENE_ID_TAB_PRC            INTEGER,
  TPCA_OMIE_ID                    VARCHAR(30),
  TPCA_FLG_ARRENDONDAR            INTEGER,
  TPCA_FLG_TEM_VALIDADE           INTEGER,
  TPCA_FLG_TEM_DESCONTO           INTEGER,
  TPCA_DATA_VIGENCIA              TIMESTAMP,
  TPCA_DATA_VALIDADE              TIMESTAMP,
  TPCA_PERC_DESC_SUGERIDO         NUMERIC(9,4),
  TPCA_PERC_DESC_MAXIMO           NUMERIC(9,4),
  TPCA_GENE_EMPR_ID_TAG_CLIE      INTEGER,
  TPCA_GENE_TGEN_ID_TAG_CLIE      INTEGER,
  TPCA_GENE_ID_TAG_CLIE           INTEGER,
  TPCA_FLG_TODOS_CLIENTES         INTEGER,
  TPCA_PERC_ACRESCIMO_PRECO       NUMERIC(9,4),
  TPCA_PERC_DESCONTO_PRECO        NUMERIC(9,4),
  TPCA_GENE_EMPR_ID_TAG_PROD      INTEGER,
  TPCA_GENE_TGEN_ID_TAG_PROD      INTEGER,
  TPCA_GENE_ID_TAG_PROD           INTEGER,
  TPCA_GENE_EMPR_ID_NCM           INTEGER,
  TPCA_GENE_TGEN_ID_NCM           INTEGER,
  TPCA_GENE_ID_NCM                INTEGER,
  TPCA_FLG_TODOS_PRODUTOS         INTEGER,
  TPCA_OMSY_EMPR_ID               INTEGER,
  TPCA_OMSY_ID                    INTEGER,
  TPCA_DTA_CADASTRO               TIMESTAMP,
  TPCA_USER_ID                    INTEGER,
  CONSTRAINT PK_TAB_PRECO_CABECALHO PRIMARY KEY (TPCA_ID, TPCA_EMPR_ID)
);

CREATE TABLE KARDEX (
  KARD_ID                         INTEGER NOT NULL,
  KARD_EMPR_ID                    INTEGER NOT NULL,
  KARD_PROD_ID                    INTEGER,
  KARD_PROD_EMPR_ID               INTEGER,
  KARD_ESTOQUE_ATUAL              NUMERIC(15,4),
  KARD_ESTOQUE_DISP               NUMERIC(15,4),
  KARD_DTA_CADASTRO               TIMESTAMP,
  KARD_USER_ID                    INTEGER,
  CONSTRAINT PK_KARDEX PRIMARY KEY (KARD_ID, KARD_EMPR_ID)
);

CREATE INDEX IX_KARDEX_PROD ON KARDEX (KARD_PROD_ID, KARD_PROD_EMPR_ID);

/* Stock of grid variants, per company. */
CREATE TABLE KARDEX_GRADE (
  KGRD_ID                         INTEGER NOT NULL,
  KGRD_EMPR_ID                    INTEGER NOT NULL,
  KGRD_PROG_ID                    INTEGER,
  KGRD_PROG_EMPR_ID               INTEGER,
  KGRD_PROG_PROD_ID               INTEGER,
  KGRD_PROG_PROD_EMPR_ID          INTEGER,
  KGRD_QTDE_ATUAL                 NUMERIC(15,4),
  KGRD_QTDE_DISP                  NUMERIC(15,4),
  KGRD_DTA_CADASTRO               TIMESTAMP,
  KGRD_USER_ID                    INTEGER,
  CONSTRAINT PK_KARDEX_GRADE PRIMARY KEY (KGRD_ID, KGRD_EMPR_ID)
);

/* One stock movement (TFuncoes.AtualizarEstoque): the movement type as a
   GENERICA type-8 triple, the quantity kind (1 stock, 2 reservation, 3
   withdrawal of a reservation), the signed quantity and the origin. */
CREATE TABLE KARDEX_MOV (
  KDMV_ID                         INTEGER NOT NULL,
  KDMV_EMPR_ID                    INTEGER NOT NULL,
  KDMV_KARD_ID                    INTEGER,
  KDMV_KARD_EMPR_ID               INTEGER,
  KDMV_KGRD_ID                    INTEGER,
  KDMV_KGRD_EMPR_ID               INTEGER,
  KDMV_GENE_EMPR_ID_TIPO          INTEGER,
  KDMV_GENE_TGEN_ID_TIPO          INTEGER,
  KDMV_GENE_ID_TIPO               INTEGER,
  KDMV_TIPO_QTDE                  INTEGER,
  KDMV_QTDE                       NUMERIC(15,4),
  KDMV_ORIGEM                     VARCHAR(30),
  KDMV_DTA_CADASTRO               TIMESTAMP,
  KDMV_USER_ID                    INTEGER,
  CONSTRAINT PK_KARDEX_MOV PRIMARY KEY (KDMV_ID, KDMV_EMPR_ID)
);

/* ---- Sales orders, payments and cash --------------------------------- */

CREATE TABLE PEDIDO_FAT (
  PDFT_ID                         INTEGER NOT NULL,
  PDFT_EMPR_ID                    INTEGER NOT NULL,
  PDFT_STATUS_ID                  INTEGER,
  PDFT_OMIE_STATUS_ID             INTEGER,
  PDFT_OMIE_ID                    VARCHAR(30),
  PDFT_CLIE_ID                    INTEGER,
  PDFT_CLIE_EMPR_ID               INTEGER,
  PDFT_GENE_EMPR_ID_TIPO_PED      INTEGER,
  PDFT_GENE_TGEN_ID_TIPO_PED      INTEGER,
  PDFT_GENE_ID_TIPO_PED           INTEGER,
  PDFT_LOCAL                      VARCHAR(60),
  PDFT_CUPOM_BR                   NUMERIC(18,0),
  PDFT_VEND_ID                    INTEGER,
  PDFT_VEND_EMPR_ID               INTEGER,
  PDFT_DTA_CADASTRO               TIMESTAMP,
  PDFT_VALOR_PEDIDO               NUMERIC(15,2),
  PDFT_GENE_EMPR_ID_TP_END        INTEGER,
  PDFT_GENE_TGEN_ID_TP_END        INTEGER,
  PDFT_GENE_ID_TP_END             INTEGER,
  PDFT_SAIB_STATUS_ID             INTEGER,
  PDFT_DASH_STATUS_ID             INTEGER,
  CONSTRAINT PK_PEDIDO_FAT PRIMARY KEY (PDFT_ID, PDFT_EMPR_ID)
);

/* An item is a plain product (PDIT_TPRC_PROD_*) or a grade variant
   (PDIT_TPRC_PROG_*), sold from a price table (GENERICA type 514). */
CREATE TABLE PEDIDO_FAT_ITENS (
  PDIT_ID                         INTEGER NOT NULL,
  PDIT_EMPR_ID                    INTEGER NOT NULL,
  PDIT_PDFT_ID                    INTEGER,
  PDIT_PDFT_EMPR_ID               INTEGER,
  PDIT_TPRC_PROD_ID               INTEGER,
  PDIT_TPRC_PROD_EMPR_ID          INTEGER,
  PDIT_TPRC_PROG_ID               INTEGER,
  PDIT_TPRC_PROG_EMPR_ID          INTEGER,
  PDIT_TPRC_PROG_PROD_ID          INTEGER,
  PDIT_TPRC_PROG_PROD_EMPR_ID     INTEGER,
  PDIT_GENE_EMPR_ID_TAB_PRC       INTEGER,
  PDIT_GENE_TGEN_ID_TAB_PRC       INTEGER,
  PDIT_GENE_ID_TAB_PRC            INTEGER,
  PDIT_QTDE                       NUMERIC(15,4),
  PDIT_VALOR_UNITARIO             NUMERIC(15,4),
  PDIT_VALOR_DESCONTO             NUMERIC(15,4),
  PDIT_VALOR_VENDA                NUMERIC(15,4),
  PDIT_VALOR_FINAL                NUMERIC(15,4),
  CONSTRAINT PK_PEDIDO_FAT_ITENS PRIMARY KEY (PDIT_ID, PDIT_EMPR_ID)
);

CREATE TABLE PEDIDO_FAT_INTEGRACAO (
  PEFI_ID                         INTEGER NOT NULL,
  PEFI_EMPR_ID                    INTEGER NOT NULL,
  PEFI_PDFT_ID                    INTEGER,
  PEFI_PDFT_EMPR_ID               INTEGER,
  PEFI_STATUS_ID                  INTEGER,
  PEFI_ETAPA_VAREJON              INTEGER,
  PEFI_DTA_CADASTRO               TIMESTAMP,
  CONSTRAINT PK_PEDIDO_FAT_INTEGRACAO PRIMARY KEY (PEFI_ID, PEFI_EMPR_ID)
);

CREATE INDEX IX_PEDIDO_FAT_INTEGRACAO_STATUS ON PEDIDO_FAT_INTEGRACAO (PEFI_STATUS_ID, PEFI_DTA_CADASTRO);

CREATE TABLE ACERTOS_PEDIDO_FAT (
  ACPF_ID                         INTEGER NOT NULL,
  ACPF_EMPR_ID                    INTEGER NOT NULL,
  ACPF_PDFT_ID                    INTEGER,
  ACPF_PDFT_EMPR_ID               INTEGER,
  ACPF_GENE_EMPR_ID_TIPO_PGTO     INTEGER,
  ACPF_GENE_TGEN_ID_TIPO_PGTO     INTEGER,
  ACPF_GENE_ID_TIPO_PGTO          INTEGER,
  ACPF_GENE_EMPR_ID_BCO           INTEGER,
  ACPF_GENE_TGEN_ID_BCO           INTEGER,
  ACPF_GENE_ID_BCO                INTEGER,
  ACPF_AGENCIA                    VARCHAR(20),
  ACPF_NR_DOC                     VARCHAR(30),
  ACPF_DTA_VCTO                   TIMESTAMP,
  ACPF_VALOR_DOC                  NUMERIC(15,2),
  ACPF_SITUACAO                   INTEGER DEFAULT 1,
  ACPF_BAIXA_CHEQUE               INTEGER DEFAULT 0,
  ACPF_CPAG_ID                    INTEGER,
  ACPF_CPAG_EMPR_ID               INTEGER,
  ACPF_PLCT_ID                    INTEGER,
  ACPF_PLCT_EMPR_ID               INTEGER,
  ACPF_PLCT_CECU_ID               INTEGER,
  ACPF_PLCT_CECU_EMPR_ID          INTEGER,
  ACPF_USER_ID                    INTEGER,
  CONSTRAINT PK_ACERTOS_PEDIDO_FAT PRIMARY KEY (ACPF_ID, ACPF_EMPR_ID)
);

/* One cash session of a terminal (CAIX_LOCAL = workstation id); CAIX_ESTADO
   1 open, 0 closed. CAIX_OMIE_STATUS_ID: 1 closing deposit pending in Omie,
   2 deposited. CAIX_OMIE_COD_INT_LANC: the integration code of the closing
   deposit (the till sequence's number and a random part of the session's
   own), written before the deposit first leaves and kept for every later
   try, so a try whose answer was lost is looked up in Omie, not sent again. */
CREATE TABLE CAIXA (
  CAIX_ID                         INTEGER NOT NULL,
  CAIX_EMPR_ID                    INTEGER NOT NULL,
  CAIX_LOCAL                      VARCHAR(60),
  CAIX_OMIE_STATUS_ID             INTEGER,
  CAIX_VALOR_ABERTURA             NUMERIC(15,2),
  CAIX_DT_ABERTURA                TIMESTAMP,
  CAIX_USER_ID_ABERTURA           INTEGER,
  CAIX_ESTADO                     INTEGER DEFAULT 1,
  CAIX_CONCILIADO                 INTEGER DEFAULT 0,
  CAIX_DT_FECHAMENTO              TIMESTAMP,
  CAIX_USER_ID_FECHAMENTO         INTEGER,
  CAIX_NOME_PC_ABERTURA           VARCHAR(50),
  CAIX_DT_CADASTRO                TIMESTAMP,
  CAIX_USER_ID                    INTEGER,
  CAIX_OMIE_COD_INT_LANC          VARCHAR(20),
  CONSTRAINT PK_CAIXA PRIMARY KEY (CAIX_ID, CAIX_EMPR_ID)
);

/* The movements of a session, columns in the order TFuncoes.MovimentoCaixa
   takes them; the origin is a GENERICA triple (type 9 service-order payment,
   16 receivable, 17 payable, 18 supply or withdrawal, 21 sales order, ...)
   plus the origin row's key in CAMPO1..3. */
CREATE TABLE CAIXA_MOV (
  CAMV_ID                         INTEGER NOT NULL,
  CAMV_EMPR_ID                    INTEGER NOT NULL,
  CAMV_CAIX_ID                    INTEGER,
  CAMV_CAIX_EMPR_ID               INTEGER,
  CAMV_PLCT_ID                    INTEGER,
  CAMV_PLCT_EMPR_ID               INTEGER,
  CAMV_PLCT_CECU_ID               INTEGER,
  CAMV_PLCT_CECU_EMPR_ID          INTEGER,
  CAMV_VALOR                      NUMERIC(15,2),
  CAMV_GENE_EMPR_ID_TAB_MOV       INTEGER,
  CAMV_GENE_TGEN_ID_TAB_MOV       INTEGER,
  CAMV_GENE_ID_TAB_MOV            INTEGER,
  CAMV_CAMPO1_TAB_MOV             INTEGER,
  CAMV_CAMPO2_TAB_MOV             INTEGER,
  CAMV_CAMPO3_TAB_MOV             INTEGER,
  CAMV_DT_CADASTRO                TIMESTAMP,
  CAMV_USER_ID                    INTEGER,
  CONSTRAINT PK_CAIXA_MOV PRIMARY KEY (CAMV_ID, CAMV_EMPR_ID)
);

CREATE INDEX IX_CAIXA_MOV_CAIXA ON CAIXA_MOV (CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID);

/* The cash book per cost centre, columns in the order
   TFuncoes.MovimentoLivroCaixa takes them. */
CREATE TABLE LIVRO_CAIXA (
  LCAI_ID                         INTEGER NOT NULL,
  LCAI_EMPR_ID                    INTEGER NOT NULL,
  LCAI_PLCT_ID                    INTEGER,
  LCAI_PLCT_EMPR_ID               INTEGER,
  LCAI_PLCT_CECU_ID               INTEGER,
  LCAI_PLCT_CECU_EMPR_ID          INTEGER,
  LCAI_GENE_EMPR_ID_TAB_MOV       INTEGER,
  LCAI_GENE_TGEN_ID_TAB_MOV       INTEGER,
  LCAI_GENE_ID_TAB_MOV            INTEGER,
  LCAI_CAMPO1_TAB_MOV             INTEGER,
  LCAI_CAMPO2_TAB_MOV             INTEGER,
  LCAI_CAMPO3_TAB_MOV             INTEGER,
  LCAI_DT_LANCAMENTO              TIMESTAMP,
  LCAI_VALOR_LANCAMENTO           NUMERIC(15,2),
  LCAI_SALDO                      NUMERIC(15,2),
  LCAI_DT_CADASTRO                TIMESTAMP,
  LCAI_USER_ID                    INTEGER,
  CONSTRAINT PK_LIVRO_CAIXA PRIMARY KEY (LCAI_ID, LCAI_EMPR_ID)
);

CREATE TABLE CENTRO_CUSTO (
  CECU_ID                         INTEGER NOT NULL,
  CECU_EMPR_ID                    INTEGER NOT NULL,
  CECU_DESCRICAO                  VARCHAR(60),
  CECU_SALDO_NEGATIVO             INTEGER DEFAULT 0,
  CECU_NR_CONTA                   VARCHAR(20),
  CECU_NR_AGENCIA                 VARCHAR(20),
  CECU_ATIVO                      INTEGER DEFAULT 1,
  CECU_GENE_EMPR_ID_BCO           INTEGER,
  CECU_GENE_TGEN_ID_BCO           INTEGER,
  CECU_GENE_ID_BCO                INTEGER,
  CONSTRAINT PK_CENTRO_CUSTO PRIMARY KEY (CECU_ID, CECU_EMPR_ID)
);

/* Account plan entries per cost centre, found by code (TFuncoes.RetornaPlanoContas). */
CREATE TABLE PLANO_CONTAS (
  PLCT_ID                         INTEGER NOT NULL,
  PLCT_EMPR_ID                    INTEGER NOT NULL,
  PLCT_CECU_ID                    INTEGER NOT NULL,
  PLCT_CECU_EMPR_ID               INTEGER NOT NULL,
  PLCT_CODIGO                     VARCHAR(20),
  PLCT_DESCRICAO                  VARCHAR(60),
  PLCT_TIPO                       VARCHAR(1),
  PLCT_FLG_SISTEMA                INTEGER DEFAULT 0,
  PLCT_FLG_ATIVA                  INTEGER DEFAULT 1,
  CONSTRAINT PK_PLANO_CONTAS PRIMARY KEY (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID)
);

/* Payments of service orders; ACER_SITUACAO 0 recorded, 1 posted to a cash
   session, 2 reversed, 999 posted in another session when the order was
   cancelled. */
CREATE TABLE ACERTOS (
  ACER_ID                         INTEGER NOT NULL,
  ACER_EMPR_ID                    INTEGER NOT NULL,
  ACER_ORDS_ID                    INTEGER,
  ACER_ORDS_EMPR_ID               INTEGER,
  ACER_OSSP_ID                    INTEGER,
  ACER_OSSP_EMPR_ID               INTEGER,
  ACER_GENE_EMPR_ID_TIPO_PGTO     INTEGER,
  ACER_GENE_TGEN_ID_TIPO_PGTO     INTEGER,
  ACER_GENE_ID_TIPO_PGTO          INTEGER,
  ACER_DTA_VCTO                   TIMESTAMP,
  ACER_DTA_LCTO                   TIMESTAMP,
  ACER_NR_DOC                     VARCHAR(25),
  ACER_NOME_PROP_DOC              VARCHAR(80),
  ACER_GENE_EMPR_ID_BCO           INTEGER,
  ACER_GENE_TGEN_ID_BCO           INTEGER,
  ACER_GENE_ID_BCO                INTEGER,
  ACER_AGENCIA                    VARCHAR(15),
  ACER_SITUACAO                   INTEGER DEFAULT 0,
  ACER_VALOR_DOC                  DOUBLE PRECISION,
  ACER_FLG_RETIRADO               INTEGER,
  ACER_CPAG_ID                    INTEGER,
  ACER_CPAG_EMPR_ID               INTEGER,
  ACER_BAIXA_CHEQUE               INTEGER,
  ACER_PLCT_ID                    INTEGER,
  ACER_PLCT_EMPR_ID               INTEGER,
  ACER_PLCT_CECU_ID               INTEGER,
  ACER_PLCT_CECU_EMPR_ID          INTEGER,
  ACER_DTA_CADASTRO               TIMESTAMP,
  ACER_USER_ID                    INTEGER,
  CONSTRAINT PK_ACERTOS PRIMARY KEY (ACER_ID, ACER_EMPR_ID)
);

/* Receivable titles; CREC_STATUS "A" open, "F" settled, "C" cancelled. */
CREATE TABLE CONTAS_RECEBER (
  CREC_ID                         INTEGER NOT NULL,
  CREC_EMPR_ID                    INTEGER NOT NULL,
  CREC_CLIE_ID                    INTEGER,
  CREC_CLIE_EMPR_ID               INTEGER,
  CREC_NUMERO                     VARCHAR(30),
  CREC_DESCRICAO                  VARCHAR(100),
  CREC_STATUS                     VARCHAR(1),
  CREC_VALOR                      NUMERIC(15,2),
  CREC_VALOR_PAGO                 NUMERIC(15,2),
  CREC_VALOR_MORA                 NUMERIC(15,2),
  CREC_VALOR_JUROS                NUMERIC(15,2),
  CREC_DTA_EMISSAO                TIMESTAMP,
  CREC_DTA_VCTO                   TIMESTAMP,
  CREC_DTA_PGTO                   TIMESTAMP,
  CREC_GENE_EMPR_ID_TIPO_PGTO     INTEGER,
  CREC_GENE_TGEN_ID_TIPO_PGTO     INTEGER,
  CREC_GENE_ID_TIPO_PGTO          INTEGER,
  CREC_GENE_EMPR_ID_BCO           INTEGER,
  CREC_GENE_TGEN_ID_BCO           INTEGER,
  CREC_GENE_ID_BCO                INTEGER,
  CREC_AGENCIA                    VARCHAR(15),
  CREC_NR_DOC                     VARCHAR(25),
  CREC_NOME_PROP_DOC              VARCHAR(80),
  CREC_BAIXA_CHEQUE               INTEGER,
  CREC_PLCT_ID                    INTEGER,
  CREC_PLCT_EMPR_ID               INTEGER,
  CREC_PLCT_CECU_ID               INTEGER,
  CREC_PLCT_CECU_EMPR_ID          INTEGER,
  CREC_GENE_EMPR_ID_TAB_MOV       INTEGER,
  CREC_GENE_TGEN_ID_TAB_MOV       INTEGER,
  CREC_GENE_ID_TAB_MOV            INTEGER,
  CREC_CAMPO1_TAB_MOV             INTEGER,
  CREC_CAMPO2_TAB_MOV             INTEGER,
  CREC_CAMPO3_TAB_MOV             INTEGER,
  CREC_CREC_ID                    INTEGER,
  CREC_CREC_EMPR_ID               INTEGER,
  CREC_CPAG_ID                    INTEGER,
  CREC_CPAG_EMPR_ID               INTEGER,
  CREC_CANC_MOTIVO                VARCHAR(255),
  CREC_OBS                        VARCHAR(255),
  CREC_DTA_CADASTRO               TIMESTAMP,
  CREC_USER_ID                    INTEGER,
  CONSTRAINT PK_CONTAS_RECEBER PRIMARY KEY (CREC_ID, CREC_EMPR_ID)
);

/* ---- Fiscal notes ----------------------------------------------------- */

CREATE TABLE NOTAS_FISCAIS (
  NTFI_ID                         INTEGER NOT NULL,
  NTFI_EMPR_ID                    INTEGER NOT NULL,
  NTFI_SITUACAO_NFE               INTEGER DEFAULT 0,
  NTFI_TIPO_NFE                   INTEGER,
  NTFI_XML                        BLOB SUB_TYPE 0,
  NTFI_XML_CANCELAMENTO           BLOB SUB_TYPE 0,
  NTFI_VALIDACAO                  BLOB SUB_TYPE 1,
  NTFI_ARQUIVO_XML                VARCHAR(255),
  NTFI_CHAVE_ACESSO_NFE           VARCHAR(60),
  NTFI_MOTIVO_NFE                 VARCHAR(1000),
  NTFI_NUM_RECIBO_NFE             VARCHAR(30),
  NTFI_COD_STATUS                 INTEGER,
  NTFI_NUM_PROTOCOLO_NFE          VARCHAR(30),
  NTFI_DTA_HORA_NFE               TIMESTAMP,
  NTFI_DTA_CADASTRO               TIMESTAMP,
  NTFI_DTA_EMISSAO                TIMESTAMP,
  NTFI_DTA_SAIDA                  TIMESTAMP,
  NTFI_PEDIDO                     INTEGER,
  NTFI_PEDIDO_EMPRESA             INTEGER,
  NTFI_ORIGEM_NOTA                INTEGER,
  NTFI_TIPO_NOTA                  CHAR(1),
  NTFI_SERIE_NOTA                 INTEGER,
  NTFI_NUMERO_NOTA                INTEGER,
  NTFI_CFOP                       VARCHAR(10),
  NTFI_NATUREZA                   VARCHAR(60),
  NTFI_MODALIDADE_FRETE           INTEGER,
  NTFI_DEST_TP_IE                 INTEGER,
  NTFI_DEST_OPERACAO              INTEGER,
  NTFI_DEST_CNPJ                  VARCHAR(20),
  NTFI_INFORMACAO_COMPL           BLOB SUB_TYPE 1,
  NTFI_INFORMACAO_FISCAL          BLOB SUB_TYPE 1,
  NTFI_JUSTIFICATIVA_CANC         BLOB SUB_TYPE 1,
  NTFI_NUM_PROTOCOLO_NFE_CANC     VARCHAR(30),
  NTFI_CHAVE_ACESSO_NFE_CANC      VARCHAR(60),
  NTFI_DTA_HORA_NFE_CANC          TIMESTAMP,
  NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE VARCHAR(60),
  NTFI_PRODUTOR_UF                CHAR(2),
  NTFI_PRODUTOR_UF_CODIGO         INTEGER,
  NTFI_PRODUTOR_DATA_NOTA         TIMESTAMP,
  NTFI_PRODUTOR_MODELO_NOTA       VARCHAR(2),
  NTFI_PRODUTOR_SERIE_NOTA        INTEGER,
  NTFI_PRODUTOR_NUMERO_NOTA       INTEGER,
  NTFI_BASE_ICMS                  NUMERIC(15,2),
  NTFI_VALOR_ICMS                 NUMERIC(15,2),
  NTFI_BASE_ICMS_SUB              NUMERIC(15,2),
  NTFI_VALOR_ICMS_SUB             NUMERIC(15,2),
  NTFI_VALOR_PRODUTOS             NUMERIC(15,2),
  NTFI_VALOR_DESCONTO             NUMERIC(15,2),
  NTFI_VALOR_FRETE                NUMERIC(15,2),
  NTFI_VALOR_SEGURO               NUMERIC(15,2),
  NTFI_VALOR_OUTROS               NUMERIC(15,2),
  NTFI_VALOR_ISENTO               NUMERIC(15,2),
  NTFI_VALOR_IPI                  NUMERIC(15,2),
  NTFI_VALOR_NOTA                 NUMERIC(15,2),
  NTFI_VFCPUFDEST                 NUMERIC(15,2),
  NTFI_VICMSUFDEST                NUMERIC(15,2),
  NTFI_VICMSUFREMET               NUMERIC(15,2),
  NTFI_TRAN_NOME                  VARCHAR(60),
  NTFI_TRAN_VEIC_PLACA            VARCHAR(10),
  NTFI_TRAN_VEIC_UF               CHAR(2),
  NTFI_TRAN_CNPJ                  VARCHAR(20),
  NTFI_TRAN_IE                    VARCHAR(20),
  NTFI_TRAN_ENDERECO              VARCHAR(60),
  NTFI_TRAN_MUNICIPIO             VARCHAR(60),
  NTFI_TRAN_UF                    CHAR(2),
  NTFI_TRAN_QUANTIDADE            NUMERIC(15,4),
  NTFI_TRAN_ESPECIE               VARCHAR(60),
  NTFI_TRAN_MARCA                 VARCHAR(60),
  NTFI_TRAN_NUMERACAO             VARCHAR(60),
  NTFI_TRAN_PESO_BRUTO            NUMERIC(15,4),
  NTFI_TRAN_PESO_LIQUIDO          NUMERIC(15,4),
  NTFI_DEST_NOME                  VARCHAR(60),
  NTFI_DEST_IE                    VARCHAR(20),
  NTFI_DEST_ENDERECO              VARCHAR(60),
  NTFI_DEST_BAIRRO                VARCHAR(60),
  NTFI_DEST_CEP                   VARCHAR(10),
  NTFI_DEST_MUNICIPIO             VARCHAR(60),
  NTFI_DEST_MUNICIPIO_CODIGO      INTEGER,
  NTFI_DEST_FONE                  VARCHAR(20),
  NTFI_DEST_UF                    CHAR(2),
  NTFI_DEST_UF_CODIGO             INTEGER,
  NTFI_DEST_PAIS                  VARCHAR(60),
  NTFI_DEST_PAIS_CODIGO           INTEGER,
  NTFI_DEST_EMAIL                 VARCHAR(100),
  NTFI_EXPORTA_UF_EMBARQUE        CHAR(2),
  NTFI_EXPORTA_CIDADE_EMBARQUE    VARCHAR(60),
  NTFI_EXPORTA_UF_SAIDA_PAIS      CHAR(2),
  NTFI_EXPORTA_LOC_DESPACHO       VARCHAR(60),
  NTFI_EXPORTA_LOC_EXPORTA        VARCHAR(60),
  NTFI_NUMERO_LOTE                INTEGER,
  NTFI_TIPO_VENDA                 INTEGER,
  NTFI_STATUS_ATU                 INTEGER,
  NTFI_USER_ID                    INTEGER,
  NTFI_ID_CONTIGENCIA             INTEGER,
  NTFI_FORMA_EMISSAO              INTEGER,
  NTFI_OMIE_CUPOM_ID              VARCHAR(30),
  NTFI_OMIE_CUPOM_ID_CANC         VARCHAR(30),
  NTFI_OMIE_CUPOM_LOTE_ID         VARCHAR(30),
  NTFI_NUM_RECIBO_NFE_CANC        VARCHAR(30),
  NTFI_DEVOLUCAO_NUMERO_NOTA      INTEGER,
  NTFI_DEVOLUCAO_SERIE_NOTA       INTEGER,
  NTFI_DEVOLUCAO_DTA_EMISSAO      TIMESTAMP,
  CONSTRAINT PK_NOTAS_FISCAIS PRIMARY KEY (NTFI_ID, NTFI_EMPR_ID)
);

CREATE INDEX IX_NOTAS_FISCAIS_FILA ON NOTAS_FISCAIS (NTFI_TIPO_NFE, NTFI_SITUACAO_NFE, NTFI_DTA_CADASTRO);
CREATE INDEX IX_NOTAS_FISCAIS_SITUACAO ON NOTAS_FISCAIS (NTFI_SITUACAO_NFE, NTFI_DTA_EMISSAO);

CREATE TABLE NOTAS_FISCAIS_ITENS (
  NTIT_ID                         INTEGER NOT NULL,
  NTIT_EMPR_ID                    INTEGER NOT NULL,
  NTIT_NTFI_ID                    INTEGER,
  NTIT_NTFI_EMPR_ID               INTEGER,
  NTIT_PROD_CODIGO                VARCHAR(60),
  NTIT_PROD_DESCRICAO             VARCHAR(120),
  NTIT_PROD_UNIDADE               VARCHAR(6),
  NTIT_PROD_COD_BARRAS            VARCHAR(30),
  NTIT_PROD_NCM                   VARCHAR(10),
  NTIT_PROD_CEST                  INTEGER,
  NTIT_PROD_CFOP                  VARCHAR(10),
  NTIT_PROD_ORIGEM                INTEGER,
  NTIT_PROD_CST_ICMS              VARCHAR(5),
  NTIT_PROD_CST_IPI               VARCHAR(5),
  NTIT_PROD_CST_PIS               VARCHAR(5),
  NTIT_PROD_CST_COFINS            VARCHAR(5),
  NTIT_PROD_ALIQ_ICMS             NUMERIC(9,4),
  NTIT_PROD_ALIQ_IPI              NUMERIC(9,4),
  NTIT_PROD_ALIQ_PIS              NUMERIC(9,4),
  NTIT_PROD_ALIQ_COFINS           NUMERIC(9,4),
  NTIT_QTDE                       NUMERIC(15,4),
  NTIT_VALOR_UNITARIO             NUMERIC(15,4),
  NTIT_BASE_ICMS                  NUMERIC(15,2),
  NTIT_VALOR_ICMS                 NUMERIC(15,2),
  NTIT_BASE_ICMS_SUB              NUMERIC(15,2),
  NTIT_VALOR_ICMS_SUB             NUMERIC(15,2),
  NTIT_VALOR_IPI                  NUMERIC(15,2),
  NTIT_VALOR_DESCONTO             NUMERIC(15,2),
  NTIT_VALOR_FRETE                NUMERIC(15,2),
  NTIT_VALOR_SEGURO               NUMERIC(15,2),
  NTIT_VALOR_TOTAL                NUMERIC(15,2),
  NTIT_VBCUFDEST                  NUMERIC(15,2),
  NTIT_PFCPUFDEST                 NUMERIC(9,4),
  NTIT_PICMSUFDEST                NUMERIC(9,4),
  NTIT_PICMSINTER                 NUMERIC(9,4),
  NTIT_PICMSINTERPART             NUMERIC(9,4),
  NTIT_VFCPUFDEST                 NUMERIC(15,2),
  NTIT_VICMSUFDEST                NUMERIC(15,2),
  NTIT_VICMSUFREMET               NUMERIC(15,2),
  NTIT_VBCFCPUFDEST               NUMERIC(15,2),
  NTIT_DTA_CADASTRO               TIMESTAMP,
  NTIT_USER_ID                    INTEGER,
  /* The item query selects these two under the note's prefix. */
  NTFI_VALOR_OUTROS               NUMERIC(15,2),
  NTFI_VALOR_ISENTO               NUMERIC(15,2),
  /* Tax-benefit code (cBenef) and its description for the additional information. */
  NTIT_BENEF                      VARCHAR(10),
  NTIT_BENEF_DESCRICAO_NFA        VARCHAR(255),
  CONSTRAINT PK_NOTAS_FISCAIS_ITENS PRIMARY KEY (NTIT_ID, NTIT_EMPR_ID)
);

CREATE TABLE NOTAS_FISCAIS_ACERTOS (
  NFAC_ID                         INTEGER NOT NULL,
  NFAC_NTFI_ID                    INTEGER,
  NFAC_NTFI_EMPR_ID               INTEGER NOT NULL,
  NFAC_NUMERO                     VARCHAR(60),
  NFAC_DTA_VCTO                   TIMESTAMP,
  NFAC_VALOR                      NUMERIC(15,2),
  NFAC_USER_ID                    INTEGER,
  NFAC_DTA_CADASTRO               TIMESTAMP,
  CONSTRAINT PK_NOTAS_FISCAIS_ACERTOS PRIMARY KEY (NFAC_ID, NFAC_NTFI_EMPR_ID)
);

/* Correction letters of a note; NTFC_XML holds the event as an XmlZip container. */
CREATE TABLE NOTAS_FISCAIS_CORRECOES (
  NTFC_ID                         INTEGER NOT NULL,
  NTFC_EMPR_ID                    INTEGER NOT NULL,
  NTFC_NTFI_ID                    INTEGER,
  NTFC_NTFI_EMPR_ID               INTEGER,
  NTFC_NUMERO_CARTA               INTEGER,
  NTFC_DESCRICAO                  BLOB SUB_TYPE 1,
  NTFC_XML                        BLOB SUB_TYPE 0,
  NTFC_DTA_CADASTRO               TIMESTAMP,
  NTFC_USER_ID                    INTEGER,
  CONSTRAINT PK_NOTAS_FISCAIS_CORRECOES PRIMARY KEY (NTFC_ID, NTFC_EMPR_ID)
);

/* A note's switches to contingency emission; ids share the correction letters' generator. */
CREATE TABLE NOTAS_FISCAIS_CONTINGENCIA (
  NTFC_ID                         INTEGER NOT NULL,
  NTFC_EMPR_ID                    INTEGER NOT NULL,
  NTFC_NTFI_ID                    INTEGER,
  NTFC_NTFI_EMPR_ID               INTEGER,
  NTFC_FORMA_EMISSAO              INTEGER,
  NTFC_DESCRICAO                  BLOB SUB_TYPE 1,
  NTFC_XML                        BLOB SUB_TYPE 0,
  NTFC_DTA_CADASTRO               TIMESTAMP,
  NTFC_USER_ID                    INTEGER,
  CONSTRAINT PK_NOTAS_FISCAIS_CONTINGENCIA PRIMARY KEY (NTFC_ID, NTFC_EMPR_ID)
);

/* The database's own identity: one row (BAID_ID 1) holding a random value,
   written by the first program that asks for it and kept wherever the
   database goes. The transmitter's files of notes and cancellations it could
   not store name it, so a file left by another database is never applied. */
CREATE TABLE BANCO_IDENTIDADE (
  BAID_ID                         INTEGER NOT NULL,
  BAID_VALOR                      VARCHAR(40) NOT NULL,
  BAID_DTA_CADASTRO               TIMESTAMP,
  CONSTRAINT PK_BANCO_IDENTIDADE PRIMARY KEY (BAID_ID)
);

/* Simplified service orders, as far as the notes read them. */
CREATE TABLE OS_SIMPLIFICADA (
  OSSP_ID                         INTEGER NOT NULL,
  OSSP_EMPR_ID                    INTEGER NOT NULL,
  OSSP_NUMERO                     VARCHAR(20),
  OSSP_CLIE_ID                    INTEGER,
  OSSP_CLIE_EMPR_ID               INTEGER,
  OSSP_OPFT_ID                    INTEGER,
  OSSP_OPFT_EMPR_ID               INTEGER,
  OSSP_DTA_CADASTRO               TIMESTAMP,
  OSSP_USER_ID                    INTEGER,
  CONSTRAINT PK_OS_SIMPLIFICADA PRIMARY KEY (OSSP_ID, OSSP_EMPR_ID)
);

/* ---- Label layouts ---------------------------------------------------- */

/* ETIQ_CONTEUDO holds the layout as our own JSON document (ASCII only). */
CREATE TABLE ETIQUETAS (
  ETIQ_ID                         INTEGER NOT NULL,
  ETIQ_EMPR_ID                    INTEGER NOT NULL,
  ETIQ_GENE_EMPR_ID_TP_ETIQUETA   INTEGER,
  ETIQ_GENE_TGEN_ID_TP_ETIQUETA   INTEGER,
  ETIQ_GENE_ID_TP_ETIQUETA        INTEGER,
  ETIQ_DESCRICAO                  VARCHAR(50),
  ETIQ_QTDE_COLUNAS               INTEGER,
  ETIQ_QTDE_CARACTERES_LINHA      INTEGER,
  ETIQ_CONTEUDO                   BLOB SUB_TYPE 1,
  ETIQ_USER_ID                    INTEGER,
  ETIQ_DTA_CADASTRO               TIMESTAMP,
  CONSTRAINT PK_ETIQUETAS PRIMARY KEY (ETIQ_ID, ETIQ_EMPR_ID)
);

CREATE TABLE INUTILIZACAO_NFE (
  INUT_ID                         INTEGER NOT NULL,
  INUT_EMPR_ID                    INTEGER NOT NULL,
  INUT_CNPJ                       VARCHAR(20),
  INUT_SERIE                      INTEGER,
  INUT_ANO                        INTEGER,
  INUT_MODELO                     INTEGER,
  INUT_NUMERO_INICIAL             INTEGER,
  INUT_NUMERO_FINAL               INTEGER,
  INUT_COD_STATUS                 VARCHAR(10),
  INUT_NUM_PROTOCOLO              VARCHAR(30),
  INUT_MOTIVO                     VARCHAR(255),
  INUT_DATA                       TIMESTAMP,
  INUT_USER_ID                    INTEGER,
  CONSTRAINT PK_INUTILIZACAO_NFE PRIMARY KEY (INUT_ID, INUT_EMPR_ID)
);

/* ---- Cash-session payments, titles and their history ---------------- */
/* Payments taken in a cash session besides the service-order and
   sales-order ones: each has one CAIXA_MOV row whose origin names it
   (0, 16, 1) receivable payment, (0, 17, 1) payable payment, (0, 35, 1)
   purchase-invoice payment, (0, 26, 1 or 2) cheque batch; situation 1
   valid, 999 reversed; payment type a GENERICA type 6 triple (1 cash, 2 and
   10 cheques). */

CREATE TABLE ACERTOS_CONTAS_RECEBER (
  ACCR_ID                         INTEGER NOT NULL,
  ACCR_EMPR_ID                    INTEGER NOT NULL,
  ACCR_CREC_ID                    INTEGER,
  ACCR_CREC_EMPR_ID               INTEGER,
  ACCR_CPAG_ID                    INTEGER,
  ACCR_CPAG_EMPR_ID               INTEGER,
  ACCR_GENE_EMPR_ID_TIPO_PGTO     INTEGER,
  ACCR_GENE_TGEN_ID_TIPO_PGTO     INTEGER,
  ACCR_GENE_ID_TIPO_PGTO          INTEGER,
  ACCR_GENE_EMPR_ID_BCO           INTEGER,
  ACCR_GENE_TGEN_ID_BCO           INTEGER,
  ACCR_GENE_ID_BCO                INTEGER,
  ACCR_AGENCIA                    VARCHAR(20),
  ACCR_NR_DOC                     VARCHAR(30),
  ACCR_NOME_PROP_DOC              VARCHAR(60),
  ACCR_DTA_VCTO                   TIMESTAMP,
  ACCR_DTA_LCTO                   TIMESTAMP,
  ACCR_VALOR_DOC                  NUMERIC(15,2),
  ACCR_SITUACAO                   INTEGER DEFAULT 1,
  ACCR_BAIXA_CHEQUE               INTEGER DEFAULT 0,
  ACCR_CONCILIAR                  INTEGER DEFAULT 0,
  ACCR_PLCT_ID                    INTEGER,
  ACCR_PLCT_EMPR_ID               INTEGER,
  ACCR_PLCT_CECU_ID               INTEGER,
  ACCR_PLCT_CECU_EMPR_ID          INTEGER,
  ACCR_DTA_CADASTRO               TIMESTAMP,
  ACCR_USER_ID                    INTEGER,
  CONSTRAINT PK_ACERTOS_CONTAS_RECEBER PRIMARY KEY (ACCR_ID, ACCR_EMPR_ID)
);

CREATE TABLE ACERTOS_CONTAS_PAGAR (
  ACPG_ID                         INTEGER NOT NULL,
  ACPG_EMPR_ID                    INTEGER NOT NULL,
  ACPG_CPAG_ID                    INTEGER,
  ACPG_CPAG_EMPR_ID               INTEGER,
  ACPG_GENE_EMPR_ID_TIPO_PGTO     INTEGER,
  ACPG_GENE_TGEN_ID_TIPO_PGTO     INTEGER,
  ACPG_GENE_ID_TIPO_PGTO          INTEGER,
  ACPG_DTA_VCTO                   TIMESTAMP,
  ACPG_DTA_LCTO                   TIMESTAMP,
  ACPG_VALOR_DOC                  NUMERIC(15,2),
  ACPG_SITUACAO                   INTEGER DEFAULT 1,
  ACPG_CONCILIAR                  INTEGER DEFAULT 0,
  ACPG_PLCT_ID                    INTEGER,
  ACPG_PLCT_EMPR_ID               INTEGER,
  ACPG_PLCT_CECU_ID               INTEGER,
  ACPG_PLCT_CECU_EMPR_ID          INTEGER,
  ACPG_DTA_CADASTRO               TIMESTAMP,
  ACPG_USER_ID                    INTEGER,
  CONSTRAINT PK_ACERTOS_CONTAS_PAGAR PRIMARY KEY (ACPG_ID, ACPG_EMPR_ID)
);

CREATE TABLE NF_ENTRADA_ACERTOS (
  NFAC_ID                         INTEGER NOT NULL,
  NFAC_EMPR_ID                    INTEGER NOT NULL,
  NFAC_NFEN_ID                    INTEGER,
  NFAC_NFEN_EMPR_ID               INTEGER,
  NFAC_CAIX_ID                    INTEGER,
  NFAC_CAIX_EMPR_ID               INTEGER,
  NFAC_GENE_EMPR_ID_TP_PGTO       INTEGER,
  NFAC_GENE_TGEN_ID_TP_PGTO       INTEGER,
  NFAC_GENE_ID_TP_PGTO            INTEGER,
  NFAC_NR_DOCUMENTO               VARCHAR(30),
  NFAC_DTA_VCTO                   TIMESTAMP,
  NFAC_DTA_LANC                   TIMESTAMP,
  NFAC_VALOR                      NUMERIC(15,2),
  NFAC_VALOR_JUROS                NUMERIC(15,2),
  NFAC_VALOR_MORA                 NUMERIC(15,2),
  NFAC_SITUACAO                   INTEGER DEFAULT 1,
  NFAC_BAIXA_CHEQUE               INTEGER DEFAULT 0,
  NFAC_PLCT_ID                    INTEGER,
  NFAC_PLCT_EMPR_ID               INTEGER,
  NFAC_PLCT_CECU_ID               INTEGER,
  NFAC_PLCT_CECU_EMPR_ID          INTEGER,
  NFAC_USER_ID                    INTEGER,
  CONSTRAINT PK_NF_ENTRADA_ACERTOS PRIMARY KEY (NFAC_ID, NFAC_EMPR_ID)
);

/* Cheque batches deposited from a session; document type a GENERICA type 6 id. */
CREATE TABLE BORDERO (
  BORD_ID                         INTEGER NOT NULL,
  BORD_EMPR_ID                    INTEGER NOT NULL,
  BORD_GENE_ID_TP_DOC             INTEGER,
  BORD_VALOR                      NUMERIC(15,2),
  BORD_PLCT_ID                    INTEGER,
  BORD_PLCT_EMPR_ID               INTEGER,
  BORD_PLCT_CECU_ID               INTEGER,
  BORD_PLCT_CECU_EMPR_ID          INTEGER,
  BORD_DTA_CADASTRO               TIMESTAMP,
  CONSTRAINT PK_BORDERO PRIMARY KEY (BORD_ID, BORD_EMPR_ID)
);

/* A customer's financial settings per company; CLIF_CECU_ID the cost centre
   its payments go to. */
CREATE TABLE CLIENTE_FINANC (
  CLIF_CLIE_ID                    INTEGER NOT NULL,
  CLIF_CLIE_EMPR_ID               INTEGER NOT NULL,
  CLIF_EMPR_ID                    INTEGER NOT NULL,
  CLIF_CECU_ID                    INTEGER,
  CLIF_LIMITE_CRED                NUMERIC(15,2),
  CLIF_BLOQUEADO                  INTEGER DEFAULT 0,
  CLIF_DESC_BOLETO                NUMERIC(15,2),
  CLIF_GENE_EMPR_ID_TAB_PRC       INTEGER,
  CLIF_GENE_TGEN_ID_TAB_PRC       INTEGER,
  CLIF_GENE_ID_TAB_PRC            INTEGER,
  CONSTRAINT PK_CLIENTE_FINANC PRIMARY KEY (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID)
);

/* Payables: status "A" open, "F" settled, "C" cancelled. */
CREATE TABLE CONTAS_PAGAR (
  CPAG_ID                         INTEGER NOT NULL,
  CPAG_EMPR_ID                    INTEGER NOT NULL,
  CPAG_FORN_ID                    INTEGER,
  CPAG_NUMERO                     VARCHAR(30),
  CPAG_DESCRICAO                  VARCHAR(100),
  CPAG_STATUS                     VARCHAR(1),
  CPAG_VALOR                      NUMERIC(15,2),
  CPAG_VALOR_PAGO                 NUMERIC(15,2),
  CPAG_VALOR_MORA                 NUMERIC(15,2),
  CPAG_VALOR_JUROS                NUMERIC(15,2),
  CPAG_DTA_EMISSAO                TIMESTAMP,
  CPAG_DTA_VCTO                   TIMESTAMP,
  CPAG_DTA_PGTO                   TIMESTAMP,
  CPAG_GENE_EMPR_ID_TIPO_PGTO     INTEGER,
  CPAG_GENE_TGEN_ID_TIPO_PGTO     INTEGER,
  CPAG_GENE_ID_TIPO_PGTO          INTEGER,
  CPAG_PLCT_ID                    INTEGER,
  CPAG_PLCT_EMPR_ID               INTEGER,
  CPAG_PLCT_CECU_ID               INTEGER,
  CPAG_PLCT_CECU_EMPR_ID          INTEGER,
  CPAG_GENE_EMPR_ID_TAB_MOV       INTEGER,
  CPAG_GENE_TGEN_ID_TAB_MOV       INTEGER,
  CPAG_GENE_ID_TAB_MOV            INTEGER,
  CPAG_CAMPO1_TAB_MOV             INTEGER,
  CPAG_CAMPO2_TAB_MOV             INTEGER,
  CPAG_CAMPO3_TAB_MOV             INTEGER,
  CPAG_CANC_MOTIVO                VARCHAR(255),
  CPAG_OBS                        VARCHAR(255),
  CPAG_DTA_CADASTRO               TIMESTAMP,
  CPAG_USER_ID                    INTEGER,
  CONSTRAINT PK_CONTAS_PAGAR PRIMARY KEY (CPAG_ID, CPAG_EMPR_ID)
);

/* History of a receivable; the kind is a GENERICA type 12 triple (1001
   issue, 1004 value change, 1005 settled at once, 1006 cancellation, 1007
   settlement undone, 1010 settled by a cleared cheque). */
CREATE TABLE CONTAS_RECEBER_MOV (
  CRMV_ID                         INTEGER NOT NULL,
  CRMV_EMPR_ID                    INTEGER NOT NULL,
  CRMV_CREC_ID                    INTEGER,
  CRMV_CREC_EMPR_ID               INTEGER,
  CRMV_GENE_EMPR_ID_MOVF          INTEGER,
  CRMV_GENE_TGEN_ID_MOVF          INTEGER,
  CRMV_GENE_ID_MOVF               INTEGER,
  CRMV_VALOR                      NUMERIC(15,2),
  CRMV_ALT_CAMPO                  VARCHAR(60),
  CRMV_ALT_ANTES                  VARCHAR(100),
  CRMV_ALT_DEPOIS                 VARCHAR(100),
  CRMV_OBS                        VARCHAR(255),
  CRMV_DTA_CADASTRO               TIMESTAMP,
  CRMV_USER_ID                    INTEGER,
  CONSTRAINT PK_CONTAS_RECEBER_MOV PRIMARY KEY (CRMV_ID, CRMV_EMPR_ID)
);

/* History of a payable, kinds as for receivables. */
CREATE TABLE CONTAS_PAGAR_MOV (
  CPMV_ID                         INTEGER NOT NULL,
  CPMV_EMPR_ID                    INTEGER NOT NULL,
  CPMV_CPAG_ID                    INTEGER,
  CPMV_CPAG_EMPR_ID               INTEGER,
  CPMV_GENE_EMPR_ID_MOVF          INTEGER,
  CPMV_GENE_TGEN_ID_MOVF          INTEGER,
  CPMV_GENE_ID_MOVF               INTEGER,
  CPMV_VALOR                      NUMERIC(15,2),
  CPMV_ALT_CAMPO                  VARCHAR(60),
  CPMV_ALT_ANTES                  VARCHAR(100),
  CPMV_ALT_DEPOIS                 VARCHAR(100),
  CPMV_DTA_CADASTRO               TIMESTAMP,
  CPMV_USER_ID                    INTEGER,
  CONSTRAINT PK_CONTAS_PAGAR_MOV PRIMARY KEY (CPMV_ID, CPMV_EMPR_ID)
);

/* ---- Look-ups of the Omie master-data synchronisation ---------------- */
/* Every statement of a batch finds its row by the Omie code or by the
   product or client it belongs to; without these a batch would scan the
   whole table once per row. */

CREATE INDEX IX_CLIENTES_OMIE_ID ON CLIENTES (CLIE_OMIE_ID);
CREATE INDEX IX_CLIENTES_CNPJ ON CLIENTES (CLIE_CNPJ);
CREATE INDEX IX_CLIENTE_END_CLIENTE ON CLIENTE_END (CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID);
CREATE INDEX IX_CLIENTE_TEL_CLIENTE ON CLIENTE_TEL (CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID);
CREATE INDEX IX_VENDEDOR_OMIE_ID ON VENDEDOR (VEND_OMIE_ID);
CREATE INDEX IX_PRODUTOS_OMIE_ID ON PRODUTOS (PROD_OMIE_ID);
CREATE INDEX IX_PRODUTOS_OMSY ON PRODUTOS (PROD_OMSY_EMPR_ID, PROD_OMSY_ID);
CREATE INDEX IX_PRODUTO_BAR_PRODUTO ON PRODUTO_BAR (PRBA_PROD_ID, PRBA_PROD_EMPR_ID);
CREATE INDEX IX_PRODUTO_PESQUISA_PRODUTO ON PRODUTO_PESQUISA (PRPQ_PROD_ID, PRPQ_PROD_EMPR_ID);
CREATE INDEX IX_PRODUTO_CARAC_PRODUTO ON PRODUTO_CARAC (PRCA_PROD_ID, PRCA_PROD_EMPR_ID);
CREATE INDEX IX_TAB_PRECO_PRODUTO ON TAB_PRECO (TPRC_PROD_ID, TPRC_PROD_EMPR_ID);
CREATE INDEX IX_TAB_PRECO_CABECALHO_OMIE_ID ON TAB_PRECO_CABECALHO (TPCA_OMIE_ID);
CREATE INDEX IX_KARDEX_PRODUTO ON KARDEX (KARD_PROD_ID, KARD_PROD_EMPR_ID);
CREATE INDEX IX_KARDEX_MOV_KARDEX ON KARDEX_MOV (KDMV_KARD_ID, KDMV_KARD_EMPR_ID);
CREATE INDEX IX_GENERICA_TIPO_PAR1 ON GENERICA (GENE_TGEN_ID, GENE_PAR1);
CREATE INDEX IX_GENERICA_TIPO_DESCR ON GENERICA (GENE_TGEN_ID, GENE_DESCR);

/* ---- Settings of the companies (settings package) --------------------- */

/* The per-company settings row: flags hold 1 = on, 0 = off. Created by the
   settings package's bootstrap, one per company. */
ALTER TABLE CONF_SISTEMA
  ADD CSIS_DTA_CADASTRO               TIMESTAMP,
  ADD CSIS_USER_ID                    INTEGER,
  ADD CSIS_VALIDA_CPF_CNPJ_CLIE       INTEGER,
  ADD CSIS_VALIDA_CPF_CNPJ_FORNEC     INTEGER,
  ADD CSIS_VALIDA_CPF_CNPJ_VEND       INTEGER,
  ADD CSIS_VALIDA_CPF_CNPJ_EMPR       INTEGER,
  ADD CSIS_PERMITE_DUP_CLIE           INTEGER,
  ADD CSIS_PERMITE_DUP_FORNEC         INTEGER,
  ADD CSIS_PERMITE_DUP_VEND           INTEGER,
  ADD CSIS_PERMITE_DUP_EMPR           INTEGER,
  ADD CSIS_CONCILIA_AGENDA            INTEGER,
  ADD CSIS_NR_LOG                     INTEGER,
  ADD CSIS_CLIE_EMPR_ID               INTEGER,
  ADD CSIS_JURO                       DOUBLE PRECISION,
  ADD CSIS_MORA                       DOUBLE PRECISION,
  ADD CSIS_PERM_BAIXA_CPAGAR_LANC     INTEGER,
  ADD CSIS_PERM_BAIXA_CRECEBER_LANC   INTEGER,
  ADD CSIS_TPRC_VLR_ZERO              INTEGER,
  ADD CSIS_ALERTA_BOLETO_WEBSERVICE   VARCHAR(50),
  ADD CSIS_CALCULA_MARGEM             INTEGER,
  ADD CSIS_CALCULA_MARGEM_FINAL       DOUBLE PRECISION,
  ADD CSIS_CALCULA_MARGEM_MINIMO      DOUBLE PRECISION,
  ADD CSIS_CALCULA_MARGEM_ESPECIAL    DOUBLE PRECISION,
  ADD CSIS_CALCULA_MARGEM_ATACADO     DOUBLE PRECISION,
  ADD CSIS_PROD_GENE_EMPR_ID_GRUPO    INTEGER,
  ADD CSIS_PROD_GENE_TGEN_ID_GRUPO    INTEGER,
  ADD CSIS_PROD_GENE_ID_GRUPO         INTEGER,
  ADD CSIS_PROD_GENE_EMPR_ID_MARCA    INTEGER,
  ADD CSIS_PROD_GENE_TGEN_ID_MARCA    INTEGER,
  ADD CSIS_PROD_GENE_ID_MARCA         INTEGER,
  ADD CSIS_PROD_GENE_EMPR_ID_MODELO   INTEGER,
  ADD CSIS_PROD_GENE_TGEN_ID_MODELO   INTEGER,
  ADD CSIS_PROD_GENE_ID_MODELO        INTEGER,
  ADD CSIS_PROD_GENE_EMPR_ID_ALQ_ECF  INTEGER,
  ADD CSIS_PROD_GENE_TGEN_ID_ALQ_ECF  INTEGER,
  ADD CSIS_PROD_GENE_EMPR_ID_TP_PROD  INTEGER,
  ADD CSIS_PROD_GENE_TGEN_ID_TP_PROD  INTEGER,
  ADD CSIS_PROD_GENE_ID_TP_PROD       INTEGER,
  ADD CSIS_PROD_GRFC_ID               INTEGER,
  ADD CSIS_PROD_GRFC_EMPR_ID          INTEGER,
  ADD CSIS_FTP_SERVIDOR               VARCHAR(50),
  ADD CSIS_FTP_PORTA                  VARCHAR(10),
  ADD CSIS_FTP_PASTA                  VARCHAR(100),
  ADD CSIS_FTP_USUARIO                VARCHAR(50),
  ADD CSIS_FTP_SENHA                  VARCHAR(50),
  ADD CSIS_VEND_ID                    INTEGER,
  ADD CSIS_VEND_EMPR_ID               INTEGER,
  ADD CSIS_CANCELA_PED                INTEGER,
  ADD CSIS_CANCELA_ITEM               INTEGER,
  ADD CSIS_PERM_DESC_FECHA_ITEM       INTEGER,
  ADD CSIS_USAR_CENTRAL_IMPRESSAO     INTEGER,
  ADD CSIS_OBS_ITEM_PEDIDO            INTEGER,
  ADD CSIS_OBS_ITEM_PDV               INTEGER,
  ADD CSIS_SEL_VEND_PDV               INTEGER,
  ADD CSIS_USAR_OBS_CLIE_PDV          INTEGER,
  ADD CSIS_DUAS_VIAS_CUPOM            SMALLINT,
  ADD CSIS_OPFT_ID_PADRA              INTEGER,
  ADD CSIS_OPFT_EMPR_ID_PADRA         INTEGER,
  ADD CSIS_OPFT_ID_PADRA_PDV          INTEGER,
  ADD CSIS_OPFT_EMPR_ID_PADRA_PDV     INTEGER,
  ADD CSIS_CFIM_ID_IMP_PADRA_PED      INTEGER,
  ADD CSIS_CFIM_EMPR_ID_IMP_PADRA_PED INTEGER,
  ADD CSIS_LER_CODBALANCA             INTEGER,
  ADD CSIS_DGTO_INICIAL_CODBALANCA    INTEGER,
  ADD CSIS_TAMANHO_CODBALANCA         INTEGER,
  ADD CSIS_INIPRODUTO_CODBALANCA      INTEGER,
  ADD CSIS_FIMPRODUTO_CODBALANCA      INTEGER,
  ADD CSIS_INILIDO_CODBALANCA         INTEGER,
  ADD CSIS_FIMLIDO_CODBALANCA         INTEGER,
  ADD CSIS_UNLIDA_CODBALANCA          INTEGER,
  ADD CSIS_DECIMALLIDO_CODBALANCA     INTEGER,
  ADD CSIS_GENE_EMPR_ID_TITULO        INTEGER,
  ADD CSIS_GENE_TGEN_ID_TITULO        INTEGER,
  ADD CSIS_GENE_ID_TITULO             INTEGER,
  ADD CSIS_GENE_EMPR_ID_TIPO          INTEGER,
  ADD CSIS_GENE_TGEN_ID_TIPO          INTEGER,
  ADD CSIS_GENE_ID_TIPO               INTEGER,
  ADD CSIS_GENE_EMPR_ID_MARCA         INTEGER,
  ADD CSIS_GENE_TGEN_ID_MARCA         INTEGER,
  ADD CSIS_GENE_ID_MARCA              INTEGER,
  ADD CSIS_GENE_EMPR_ID_MODELO        INTEGER,
  ADD CSIS_GENE_TGEN_ID_MODELO        INTEGER,
  ADD CSIS_GENE_ID_MODELO             INTEGER,
  ADD CSIS_GENE_EMPR_ID_NR_SERIE      INTEGER,
  ADD CSIS_GENE_TGEN_ID_NR_SERIE      INTEGER,
  ADD CSIS_GENE_ID_NR_SERIE           INTEGER,
  ADD CSIS_GENE_EMPR_ID_NR_PATRIM     INTEGER,
  ADD CSIS_GENE_TGEN_ID_NR_PATRIM     INTEGER,
  ADD CSIS_GENE_ID_NR_PATRIM          INTEGER,
  ADD CSIS_HABILITA_CHECK             INTEGER,
  ADD CSIS_PERMITE_AGENDAMENTO_OS     INTEGER,
  ADD CSIS_OBRIG_REAGENDAMENTO_OS     INTEGER,
  ADD CSIS_GENE_EMPR_ID_TAB_PRC       INTEGER,
  ADD CSIS_GENE_TGEN_ID_TAB_PRC       INTEGER,
  ADD CSIS_GENE_ID_TAB_PRC            INTEGER,
  ADD CSIS_IDENTIF_CONSUMIDOR         INTEGER,
  ADD CSIS_IMPRESSORA_FISCAL          INTEGER,
  ADD CSIS_HAB_IMPRESSORA_FISCAL      INTEGER,
  ADD CSIS_HABILITA_TEF               INTEGER,
  ADD CSIS_TERM_ID                    INTEGER,
  ADD CSIS_TERM_EMPR_ID               INTEGER,
  ADD CSIS_ATUALIZA_ESTACOES          INTEGER,
  ADD CSIS_TROCO_DIF_DH               INTEGER,
  ADD CSIS_SCRIPT_PESQ_PROD           BLOB SUB_TYPE 1,
  ADD CSIS_CAMPOS_PESQ_PROD           BLOB SUB_TYPE 1,
  ADD CSIS_CAMPOS_VIS_PESQ_PROD       VARCHAR(5000),
  ADD CSIS_VERIF_ATUALIZACAO          INTEGER;

/* The sender name of the company's outgoing e-mail (settings, "Servidores"). */
ALTER TABLE CONF_NFE ADD CNFE_EMAIL_NAME VARCHAR(50);

/* Each stage pair belongs to one Omie settings row. */
ALTER TABLE CONF_OMIE_ETAPAS
  ADD COOD_COOM_ID                    INTEGER,
  ADD COOD_COOM_EMPR_ID               INTEGER,
  ADD COOD_USER_ID                    INTEGER,
  ADD COOD_DTA_CADASTRO               TIMESTAMP;

/* TERM_HARDWARE holds the enciphered hardware identifier (up to 126 characters). */
ALTER TABLE TERMINAL ALTER COLUMN TERM_HARDWARE TYPE VARCHAR(126);

/* Updater settings of one workstation. */
CREATE TABLE TERMINAL_CONF (
  TRCF_ID                         INTEGER NOT NULL,
  TRCF_TERM_ID                    INTEGER NOT NULL,
  TRCF_TERM_EMPR_ID               INTEGER NOT NULL,
  TRCF_FLAG_SERVIDOR              INTEGER DEFAULT 0,
  TRCF_INI_ATUALIZADOR            BLOB SUB_TYPE 1,
  TRCF_DIR_SERVIDOR               VARCHAR(255),
  TRCF_DTA_ULT_ATUALIZACAO        TIMESTAMP,
  TRCF_DTA_CADASTRO               TIMESTAMP,
  TRCF_USER_ID                    INTEGER,
  CONSTRAINT PK_TERMINAL_CONF PRIMARY KEY (TRCF_ID, TRCF_TERM_ID, TRCF_TERM_EMPR_ID)
);

/* Suppliers, shared by every company. */
CREATE TABLE FORNECEDORES (
  FORN_ID                         INTEGER NOT NULL,
  FORN_RAZAO_SOCIAL               VARCHAR(60),
  FORN_NOME_FANTASIA              VARCHAR(60),
  FORN_CNPJ                       VARCHAR(20),
  FORN_ATIVO                      INTEGER DEFAULT 1,
  FORN_DTA_CADASTRO               TIMESTAMP,
  FORN_USER_ID                    INTEGER,
  CONSTRAINT PK_FORNECEDORES PRIMARY KEY (FORN_ID)
);

/* Billing operations; OPFT_TIPO_MOV_ESTOQUE 'S' moves stock out. */
CREATE TABLE OPERACAO_FAT (
  OPFT_ID                         INTEGER NOT NULL,
  OPFT_EMPR_ID                    INTEGER NOT NULL,
  OPFT_DESCRICAO                  VARCHAR(60),
  OPFT_ATIVO                      INTEGER DEFAULT 1,
  OPFT_TIPO_MOV_ESTOQUE           CHAR(1),
  OPFT_DTA_CADASTRO               TIMESTAMP,
  OPFT_USER_ID                    INTEGER,
  /* Destination of the operation: 1 internal, 2 interstate, 3 abroad. */
  OPFT_DESTINO                    INTEGER,
  CONSTRAINT PK_OPERACAO_FAT PRIMARY KEY (OPFT_ID, OPFT_EMPR_ID)
);

/* Printers register of a company. */
CREATE TABLE CONF_IMPRESSORAS (
  CFIM_ID                         INTEGER NOT NULL,
  CFIM_EMPR_ID                    INTEGER NOT NULL,
  CFIM_NOME                       VARCHAR(100),
  CFIM_DTA_CADASTRO               TIMESTAMP,
  CFIM_USER_ID                    INTEGER,
  CONSTRAINT PK_CONF_IMPRESSORAS PRIMARY KEY (CFIM_ID, CFIM_EMPR_ID)
);

/* CPF/CNPJ of companies and sellers, as typed with punctuation. */
ALTER TABLE VENDEDOR ADD VEND_CPF_CNPJ VARCHAR(18);

/* Profit margins (percent) of the four price levels. */
ALTER TABLE PRODUTOS
  ADD PROD_MARGEM_FINAL               DOUBLE PRECISION,
  ADD PROD_MARGEM_MINIMO              DOUBLE PRECISION,
  ADD PROD_MARGEM_ESPECIAL            DOUBLE PRECISION,
  ADD PROD_MARGEM_ATACADO             DOUBLE PRECISION;

/* ---- User register: e-mail accounts, logins, personal menus, profiles -- */

/* A user's e-mail account per company. CONF_SENHA and CONF_POP_PASSWORD are
   kept as the mail package reads them. CONF_EMAIL_PADRAO 1: the company's
   default account. */
CREATE TABLE CONF_USUARIO (
  CONF_ID                         INTEGER NOT NULL,
  CONF_EMPR_ID                    INTEGER NOT NULL,
  CONF_USER_ID_CONF               INTEGER NOT NULL,
  CONF_SERVIDOR_SMTP              VARCHAR(50),
  CONF_USUARIO                    VARCHAR(50),
  CONF_SENHA                      VARCHAR(50),
  CONF_PORTA                      VARCHAR(10),
  CONF_TITULO_EMAIL               VARCHAR(50),
  CONF_EMAIL_RESPOSTA             VARCHAR(50),
  CONF_EMAIL_COPIA                VARCHAR(50),
  CONF_EMAIL_PADRAO               INTEGER DEFAULT 0,
  CONF_POP_REQUER_AUT             INTEGER DEFAULT 0,
  CONF_POP_HOST                   VARCHAR(25),
  CONF_POP_PORTA                  VARCHAR(10),
  CONF_POP_USER_NAME              VARCHAR(50),
  CONF_POP_PASSWORD               VARCHAR(50),
  CONF_DTA_CADASTRO               TIMESTAMP,
  CONF_USER_ID                    INTEGER,
  CONSTRAINT PK_CONF_USUARIO PRIMARY KEY (CONF_ID, CONF_EMPR_ID, CONF_USER_ID_CONF)
);

/* The host's logins; LOGI_DTA_SAIDA stays empty while the login is open. */
CREATE TABLE LOGIN_LOG (
  LOGI_ID                         INTEGER NOT NULL,
  LOGI_USER_ID                    INTEGER,
  LOGI_DTA_ENTRADA                TIMESTAMP,
  LOGI_DTA_SAIDA                  TIMESTAMP,
  CONSTRAINT PK_LOGIN_LOG PRIMARY KEY (LOGI_ID)
);

CREATE INDEX IX_LOGIN_LOG_USUARIO ON LOGIN_LOG (LOGI_USER_ID, LOGI_DTA_SAIDA);

/* A user's personal menu entries per company. */
CREATE TABLE MENU_PERSONALIZADO (
  MENP_USER_ID                    INTEGER NOT NULL,
  MENP_MENU_ID                    INTEGER NOT NULL,
  MENP_EMPR_ID                    INTEGER NOT NULL,
  CONSTRAINT PK_MENU_PERSONALIZADO PRIMARY KEY (MENP_USER_ID, MENP_MENU_ID, MENP_EMPR_ID)
);

/* Permission profiles of a company and their menu entries. */
CREATE TABLE PERFIL (
  PERF_ID                         INTEGER NOT NULL,
  PERF_EMPR_ID                    INTEGER NOT NULL,
  PERF_DESCRICAO                  VARCHAR(60),
  PERF_ATIVO                      SMALLINT DEFAULT 1,
  PERF_DTA_CADASTRO               TIMESTAMP,
  PERF_USER_ID                    INTEGER,
  CONSTRAINT PK_PERFIL PRIMARY KEY (PERF_ID, PERF_EMPR_ID)
);

/* No key: an entry listed twice is tolerated and gives one permission. */
CREATE TABLE PERFIL_PERM (
  PFPM_PERF_ID                    INTEGER NOT NULL,
  PFPM_PERF_EMPR_ID               INTEGER NOT NULL,
  PFPM_MENU_ID                    INTEGER NOT NULL
);

CREATE INDEX IX_PERFIL_PERM_PERFIL ON PERFIL_PERM (PFPM_PERF_EMPR_ID, PFPM_PERF_ID);


/* ---- Tax-rate and payment registers ------------------------------------ */

/* FCP rate (percent) per state (GENERICA 502) and NCM code (GENERICA 534),
   shared by every company. FCP_ID comes from the one generator GEN_FCP_0. */
CREATE TABLE FCP (
  FCP_ID                          INTEGER NOT NULL,
  FCP_GENE_EMPR_ID_UF             INTEGER,
  FCP_GENE_TGEN_ID_UF             INTEGER,
  FCP_GENE_ID_UF                  INTEGER,
  FCP_GENE_EMPR_ID_NCM            INTEGER,
  FCP_GENE_TGEN_ID_NCM            INTEGER,
  FCP_GENE_ID_NCM                 INTEGER,
  FCP_ALIQUOTA                    DOUBLE PRECISION,
  CONSTRAINT PK_FCP PRIMARY KEY (FCP_ID)
);

/* Interstate ICMS rate (percent) from an origin to a destination state,
   shared by every company; ICMS_ID is typed by the user. */
CREATE TABLE ICMS (
  ICMS_ID                         INTEGER NOT NULL,
  ICMS_GENE_EMPR_ID_UF_ORI        INTEGER,
  ICMS_GENE_TGEN_ID_UF_ORI        INTEGER,
  ICMS_GENE_ID_UF_ORI             INTEGER,
  ICMS_GENE_EMPR_ID_UF_DES        INTEGER,
  ICMS_GENE_TGEN_ID_UF_DES        INTEGER,
  ICMS_GENE_ID_UF_DES             INTEGER,
  ICMS_VALOR_ALIQUOTA             DOUBLE PRECISION,
  CONSTRAINT PK_ICMS PRIMARY KEY (ICMS_ID)
);

/* Payment terms of a company, each for one payment form (GENERICA 6). */
CREATE TABLE PAYMENTTERMS (
  COPA_ID                         INTEGER NOT NULL,
  COPA_EMPR_ID                    INTEGER NOT NULL,
  COPA_DESCRICAO                  VARCHAR(50),
  COPA_QTDE_PARCELAS              INTEGER,
  COPA_JUROS                      DOUBLE PRECISION,
  COPA_GENE_EMPR_ID_FORMA_PGTO    INTEGER,
  COPA_GENE_TGEN_ID_FORMA_PGTO    INTEGER,
  COPA_GENE_ID_FORMA_PGTO         INTEGER,
  COPA_DTA_CADASTRO               TIMESTAMP,
  COPA_USER_ID                    INTEGER,
  CONSTRAINT PK_PAYMENTTERMS PRIMARY KEY (COPA_ID, COPA_EMPR_ID)
);

/* Card terminals of a company and their acquirer (GENERICA 550). */
CREATE TABLE POS (
  POS_ID                          INTEGER NOT NULL,
  POS_EMPR_ID                     INTEGER NOT NULL,
  POS_DESCRICAO                   VARCHAR(50),
  POS_SERIAL                      VARCHAR(50),
  POS_GENE_EMPR_ID_ADQUIRENTE     INTEGER,
  POS_GENE_TGEN_ID_ADQUIRENTE     INTEGER,
  POS_GENE_ID_ADQUIRENTE          INTEGER,
  POS_CHAVE_REQUISICAO            VARCHAR(100),
  POS_MERCHANTID                  INTEGER,
  POS_DTA_CADASTRO                TIMESTAMP,
  POS_USR_ID                      INTEGER,
  CONSTRAINT PK_POS PRIMARY KEY (POS_ID, POS_EMPR_ID)
);

/* Payment forms (GENERICA 6) a company's settings row enables. */
CREATE TABLE CONF_SISTEMA_PAGTO (
  CSPG_ID                         INTEGER NOT NULL,
  CSPG_EMPR_ID                    INTEGER NOT NULL,
  CSPG_CSIS_ID                    INTEGER,
  CSPG_CSIS_EMPR_ID               INTEGER,
  CSPG_GENE_EMPR_ID_TP_PAGTO      INTEGER,
  CSPG_GENE_TGEN_ID_TP_PAGTO      INTEGER,
  CSPG_GENE_ID_TP_PAGTO           INTEGER,
  CSPG_DTA_CADASTRO               TIMESTAMP,
  CSPG_USER_ID                    INTEGER,
  CONSTRAINT PK_CONF_SISTEMA_PAGTO PRIMARY KEY (CSPG_ID, CSPG_EMPR_ID)
);


/* ---- Settings: service orders, delivery, card brands, messages -------- */

/* Kind, margins and condensed printing of a registered printer. CFIM_INDICE
   is the printer's position in the list of the workstation that registered
   it; CFIM_MODELO 0..5 names the kind (-1: none chosen). */
ALTER TABLE CONF_IMPRESSORAS
  ADD CFIM_INDICE                     INTEGER,
  ADD CFIM_MODELO                     INTEGER,
  ADD CFIM_MARGEM_ESQUERDA            INTEGER,
  ADD CFIM_MARGEM_DIREITA             INTEGER,
  ADD CFIM_CONDENSADO                 INTEGER DEFAULT 0;

/* Service-order options and the captions the service-order screens show
   (an empty caption switches its field off). One row per company. */
CREATE TABLE CONF_OS_SIMP (
  CFOS_ID                         INTEGER NOT NULL,
  CFOS_EMPR_ID                    INTEGER NOT NULL,
  CFOS_CSIS_ID                    INTEGER,
  CFOS_CSIS_EMPR_ID               INTEGER,
  CFOS_CFIM_ID                    INTEGER,
  CFOS_CFIM_EMPR_ID               INTEGER,
  CFOS_EFET_MANT_EQUIP            INTEGER,
  CFOS_EMIT_LD_FINAL              INTEGER,
  CFOS_PERM_DESC_ITEM             INTEGER,
  CFOS_PERM_CANCELAMENTO_OSS      INTEGER,
  CFOS_AGENDA_OSS                 INTEGER,
  CFOS_USAR_CENTRAL_IMPRESSA      INTEGER,
  CFOS_AGRUPA_DESCONTO_NOTA       INTEGER,
  CFOS_OPFT_ID                    INTEGER,
  CFOS_OPFT_EMPR_ID               INTEGER,
  CFOS_LBL_EQUIPAMENTO            VARCHAR(60),
  CFOS_LBL_TIPO_EQUIP             VARCHAR(60),
  CFOS_LBL_MARCA_EQUIP            VARCHAR(60),
  CFOS_LBL_MODELO_EQUIP           VARCHAR(60),
  CFOS_LBL_NREQUIP                VARCHAR(60),
  CFOS_LBL_DESC_EQUIP             VARCHAR(60),
  CFOS_LBL_PECAS                  VARCHAR(60),
  CFOS_LBL_SERVICOS               VARCHAR(60),
  CFOS_LBL_TECNICO                VARCHAR(60),
  CFOS_LBL_LAUDOFINAL             VARCHAR(60),
  CFOS_LBL_DEFEITOSINFORMADOS     VARCHAR(60),
  CFOS_LBL_ACESSORIOS             VARCHAR(60),
  CFOS_LBL_AGENDADOR              VARCHAR(60),
  CFOS_LBL_CAMPO1_CAPA            VARCHAR(60),
  CFOS_FLG_CAMPO1_CAPA            INTEGER,
  CFOS_DTA_CADASTRO               TIMESTAMP,
  CFOS_USER_ID                    INTEGER,
  CONSTRAINT PK_CONF_OS_SIMP PRIMARY KEY (CFOS_ID, CFOS_EMPR_ID),
  CONSTRAINT FK_CONF_OS_SIMP_IMPRESSORA FOREIGN KEY (CFOS_CFIM_ID, CFOS_CFIM_EMPR_ID)
    REFERENCES CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID)
);

/* Delivery (tele-atendimento) and table-service settings of a settings row:
   default freight neighbourhood (GENERICA 531), default printer of each
   mode, the waiter's service and the order-ticket parameters. */
CREATE TABLE CONF_FAST_FOOD (
  CFFD_ID                         INTEGER NOT NULL,
  CFFD_EMPR_ID                    INTEGER NOT NULL,
  CFFD_CSIS_ID                    INTEGER,
  CFFD_CSIS_EMPR_ID               INTEGER,
  CFFD_GENE_EMPR_ID_FRETE         INTEGER,
  CFFD_GENE_TGEN_ID_FRETE         INTEGER,
  CFFD_GENE_ID_FRETE              INTEGER,
  CFFD_CFIM_ID                    INTEGER,
  CFFD_CFIM_EMPR_ID               INTEGER,
  CFFD_CFIM_ID_MESA               INTEGER,
  CFFD_CFIM_EMPR_ID_MESA          INTEGER,
  CFFD_CALCULA_COMPOSICAO         INTEGER,
  CFFD_PROD_ID_SERV_GARCOM        INTEGER,
  CFFD_PROD_EMPR_ID_SERV_GARCOM   INTEGER,
  CFFD_PORCENTAGEM_SERV_GARCOM    DOUBLE PRECISION,
  CFFD_IMPRIMI_COMANDA            INTEGER,
  CFFD_IMPRIMI_IMP_FISCAL         INTEGER,
  CFFD_SENHA                      INTEGER,
  CFFD_DELAY_IMPR_MESA            INTEGER,
  CFFD_IMPR_COMPR_ADIANT          INTEGER,
  CFFD_DTA_CADASTRO               TIMESTAMP,
  CFFD_USER_ID                    INTEGER,
  CONSTRAINT PK_CONF_FAST_FOOD PRIMARY KEY (CFFD_ID, CFFD_EMPR_ID),
  CONSTRAINT FK_CONF_FAST_FOOD_IMPRESSORA FOREIGN KEY (CFFD_CFIM_ID, CFFD_CFIM_EMPR_ID)
    REFERENCES CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID),
  CONSTRAINT FK_CONF_FAST_FOOD_IMPR_MESA FOREIGN KEY (CFFD_CFIM_ID_MESA, CFFD_CFIM_EMPR_ID_MESA)
    REFERENCES CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID)
);

/* Product groups (GENERICA 503) offered as add-ons, for both modes. */
CREATE TABLE FAST_FOOD_ADICIONAIS (
  FTFD_ID                         INTEGER NOT NULL,
  FTFD_EMPR_ID                    INTEGER NOT NULL,
  FTFD_CFFD_ID                    INTEGER,
  FTFD_CFFD_EMPR_ID               INTEGER,
  FTFD_CFFD_CSIS_ID               INTEGER,
  FTFD_CFFD_CSIS_EMPR_ID          INTEGER,
  FTFD_GENE_EMPR_ID_GRUPO         INTEGER,
  FTFD_GENE_TGEN_ID_GRUPO         INTEGER,
  FTFD_GENE_ID_GRUPO              INTEGER,
  FTFD_DTA_CADASTRO               TIMESTAMP,
  FTFD_USER_ID                    INTEGER,
  CONSTRAINT PK_FAST_FOOD_ADICIONAIS PRIMARY KEY (FTFD_ID, FTFD_EMPR_ID)
);

/* Product groups (GENERICA 503) printed on a printer of their own;
   CTFF_TIPO 1 (or null) delivery, 2 table service. */
CREATE TABLE FAST_FOOD_CATEG_IMPR (
  CTFF_ID                         INTEGER NOT NULL,
  CTFF_EMPR_ID                    INTEGER NOT NULL,
  CTFF_CFFD_ID                    INTEGER,
  CTFF_CFFD_EMPR_ID               INTEGER,
  CTFF_CFFD_CSIS_ID               INTEGER,
  CTFF_CFFD_CSIS_EMPR_ID          INTEGER,
  CTFF_GENE_EMPR_ID_CAT           INTEGER,
  CTFF_GENE_TGEN_ID_CAT           INTEGER,
  CTFF_GENE_ID_CAT                INTEGER,
  CTFF_CFIM_ID                    INTEGER,
  CTFF_CFIM_EMPR_ID               INTEGER,
  CTFF_TIPO                       INTEGER,
  CTFF_DTA_CADASTRO               TIMESTAMP,
  CTFF_USER_ID                    INTEGER,
  CONSTRAINT PK_FAST_FOOD_CATEG_IMPR PRIMARY KEY (CTFF_ID, CTFF_EMPR_ID),
  CONSTRAINT FK_FAST_FOOD_CATEG_IMPRESSORA FOREIGN KEY (CTFF_CFIM_ID, CTFF_CFIM_EMPR_ID)
    REFERENCES CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID)
);

/* The order printer of the sales orders is a registered printer too. */
ALTER TABLE CONF_SISTEMA ADD CONSTRAINT FK_CONF_SISTEMA_IMPRESSORA
  FOREIGN KEY (CSIS_CFIM_ID_IMP_PADRA_PED, CSIS_CFIM_EMPR_ID_IMP_PADRA_PED)
  REFERENCES CONF_IMPRESSORAS (CFIM_ID, CFIM_EMPR_ID);

/* Card brands a settings row accepts (1 accepted, 0 not). */
CREATE TABLE CONF_SIST_PAGTO_BANDEIRAS (
  CSBD_ID                         INTEGER NOT NULL,
  CSBD_EMPR_ID                    INTEGER NOT NULL,
  CSBD_CSIS_ID                    INTEGER,
  CSBD_CSIS_EMPR_ID               INTEGER,
  CSBD_BAND_VISA                  INTEGER DEFAULT 0,
  CSBD_BAND_MASTER                INTEGER DEFAULT 0,
  CSBD_BAND_AMERICAN              INTEGER DEFAULT 0,
  CSBD_BAND_DINERS                INTEGER DEFAULT 0,
  CSBD_BAND_HIPERCARD             INTEGER DEFAULT 0,
  CSBD_BAND_AURA                  INTEGER DEFAULT 0,
  CSBD_BAND_SODEX                 INTEGER DEFAULT 0,
  CSBD_BAND_VR                    INTEGER DEFAULT 0,
  CSBD_DTA_CADASTRO               TIMESTAMP,
  CSBD_USER_ID                    INTEGER,
  CONSTRAINT PK_CONF_SIST_PAGTO_BANDEIRAS PRIMARY KEY (CSBD_ID, CSBD_EMPR_ID)
);

/* A company's fixed text of one message type (GENERICA 30 of company 0,
   whose GENE_NUMBER1 limits its lines). */
CREATE TABLE MENSAGEM (
  MENS_ID                         INTEGER NOT NULL,
  MENS_EMPR_ID                    INTEGER NOT NULL,
  MENS_GENE_EMPR_ID_TIPO          INTEGER,
  MENS_GENE_TGEN_ID_TIPO          INTEGER,
  MENS_GENE_ID_TIPO               INTEGER,
  MENS_TEXTO                      BLOB SUB_TYPE 1 NOT NULL,
  MENS_DTA_CADASTRO               TIMESTAMP,
  MENS_USER_ID                    INTEGER,
  CONSTRAINT PK_MENSAGEM PRIMARY KEY (MENS_ID, MENS_EMPR_ID)
);

/* ---- Customer bank slips ---------------------------------------------- */

/* The company's default slip texts: ini text with the section MENSAGENS,
   read and rewritten only by the bank-slip package. */
ALTER TABLE CONF_SISTEMA
  ADD CSIS_MENSAGEM_BOLETO            BLOB SUB_TYPE 1;

/* One row per receivable paid by bank slip (CONTAS_RECEBER with payment type
   6); the slip itself lives at the bank-slip service. BOLT_MENSAGEM holds the
   slip's instruction lines, one per line (only the first four are used). */
CREATE TABLE BOLETO (
  BOLT_ID                         INTEGER NOT NULL,
  BOLT_EMPR_ID                    INTEGER NOT NULL,
  BOLT_CREC_ID                    INTEGER NOT NULL,
  BOLT_CREC_EMPR_ID               INTEGER NOT NULL,
  BOLT_NOSSO_NUMERO               VARCHAR(50),
  BOLT_MENSAGEM                   BLOB SUB_TYPE 1,
  BOLT_JUROSDIA                   DOUBLE PRECISION,
  BOLT_MULTA                      DOUBLE PRECISION,
  BOLT_URL                        VARCHAR(2048),
  BOLT_REGISTRADO                 INTEGER DEFAULT 0,
  BOLT_IID                        VARCHAR(50),
  BOLT_DTA_CADASTRO               TIMESTAMP,
  BOLT_USER_ID                    INTEGER,
  /* The texts typed for the receivable before its slip exists, so that the
     slip generated later carries them; all null: the company's defaults
     apply. Once the slip exists its texts live at the bank-slip service. */
  BOLT_ASSUNTO                    VARCHAR(70),
  BOLT_EMAIL_COPIA                VARCHAR(70),
  BOLT_DEMOSTRATIVO2              VARCHAR(70),
  BOLT_DEMOSTRATIVO3              VARCHAR(70),
  CONSTRAINT PK_BOLETO PRIMARY KEY (BOLT_ID, BOLT_EMPR_ID),
  CONSTRAINT UQ_BOLETO_CONTA UNIQUE (BOLT_CREC_ID, BOLT_CREC_EMPR_ID)
);

/* ---- Service orders (serviceorders package) --------------------------- */

/* Components of a composed product (kit): PCOP_QTDE units of component
   PCOP_PROD_ID per unit of PCOP_PROD_ID_PROP. */
CREATE TABLE PRODUTOS_COMP (
  PCOP_ID                         INTEGER NOT NULL,
  PCOP_EMPR_ID                    INTEGER NOT NULL,
  PCOP_PROD_ID_PROP               INTEGER,
  PCOP_PROD_EMPR_ID_PROP          INTEGER,
  PCOP_PROD_ID                    INTEGER,
  PCOP_PROD_EMPR_ID               INTEGER,
  PCOP_QTDE                       DOUBLE PRECISION,
  PCOP_DTA_CADASTRO               TIMESTAMP,
  PCOP_USER_ID                    INTEGER,
  CONSTRAINT PK_PRODUTOS_COMP PRIMARY KEY (PCOP_ID, PCOP_EMPR_ID)
);

/* Technicians of the service desk. OSTC_ATIVO 1: offered for choice. */
CREATE TABLE OSS_TECNICO (
  OSTC_ID                         INTEGER NOT NULL,
  OSTC_EMPR_ID                    INTEGER NOT NULL,
  OSTC_NOME                       VARCHAR(60),
  OSTC_ATIVO                      INTEGER DEFAULT 1,
  CONSTRAINT PK_OSS_TECNICO PRIMARY KEY (OSTC_ID, OSTC_EMPR_ID)
);

/* Phases a company registers; the phase type (GENERICA triple, id 0 in
   progress, 1 till, 2 closing, 3 cancellation, 4 scheduling) is what an
   order's OSSP_STATUS takes. OSFS_COBRA_SERV/_PECA 1: a till or closing
   phase of this kind charges the services/parts. */
CREATE TABLE OSS_FASE (
  OSFS_ID                         INTEGER NOT NULL,
  OSFS_EMPR_ID                    INTEGER NOT NULL,
  OSFS_DESCRICAO                  VARCHAR(50),
  OSFS_ORDEM                      INTEGER,
  OSFS_SISTEMA                    INTEGER,
  OSFS_ATIVO                      INTEGER DEFAULT 1,
  OSFS_GENE_EMPR_ID_TP_FASE       INTEGER,
  OSFS_GENE_TGEN_ID_TP_FASE       INTEGER,
  OSFS_GENE_ID_TP_FASE            INTEGER,
  OSFS_COBRA_SERV                 INTEGER,
  OSFS_COBRA_PECA                 INTEGER,
  OSFS_DTA_CADASTRO               TIMESTAMP,
  OSFS_USER_ID                    INTEGER,
  CONSTRAINT PK_OSS_FASE PRIMARY KEY (OSFS_ID, OSFS_EMPR_ID)
);

/* The customers' equipment brought in for service. */
CREATE TABLE CLIENTE_EQUIPAMENTO (
  CLEQ_ID                         INTEGER NOT NULL,
  CLEQ_EMPR_ID                    INTEGER NOT NULL,
  CLEQ_CLIE_ID                    INTEGER,
  CLEQ_CLIE_EMPR_ID               INTEGER,
  CLEQ_DESCRICAO                  VARCHAR(60),
  CLEQ_IDENTIFICACAO              VARCHAR(35),
  CLEQ_GENE_EMPR_ID_MODELO        INTEGER,
  CLEQ_GENE_TGEN_ID_MODELO        INTEGER,
  CLEQ_GENE_ID_MODELO             INTEGER,
  CLEQ_GENE_EMPR_ID_MARCA         INTEGER,
  CLEQ_GENE_TGEN_ID_MARCA         INTEGER,
  CLEQ_GENE_ID_MARCA              INTEGER,
  CLEQ_GENE_EMPR_ID_TIPO          INTEGER,
  CLEQ_GENE_TGEN_ID_TIPO          INTEGER,
  CLEQ_GENE_ID_TIPO               INTEGER,
  CLEQ_ATIVO                      INTEGER DEFAULT 1,
  CLEQ_DTA_CADASTRO               TIMESTAMP,
  CLEQ_USER_ID                    INTEGER,
  CONSTRAINT PK_CLIENTE_EQUIPAMENTO PRIMARY KEY (CLEQ_ID, CLEQ_EMPR_ID)
);

/* The service order's own columns besides those the notes read. OSSP_STATUS
   is the type of the phase the order is in (0 in progress, 1 till, 2
   closed, 3 cancelled, 4 scheduled); OSSP_NUMERO the padded id with two
   modulo-11 check digits. */
ALTER TABLE OS_SIMPLIFICADA
  ADD OSSP_CLEN_ID                    INTEGER,
  ADD OSSP_CLEN_CLIE_ID               INTEGER,
  ADD OSSP_CLEN_CLIE_EMPR_ID          INTEGER,
  ADD OSSP_CLEQ_ID                    INTEGER,
  ADD OSSP_CLEQ_EMPR_ID               INTEGER,
  ADD OSSP_CLEQ_CLIE_ID               INTEGER,
  ADD OSSP_CLEQ_CLIE_EMPR_ID          INTEGER,
  ADD OSSP_CLIT_ID                    VARCHAR(10),
  ADD OSSP_CLIT_CLIE_ID               INTEGER,
  ADD OSSP_CLIT_CLIE_EMPR_ID          INTEGER,
  ADD OSSP_DEFEITO                    BLOB SUB_TYPE 1,
  ADD OSSP_ACESSORIO                  BLOB SUB_TYPE 1,
  ADD OSSP_LAUDO_F                    BLOB SUB_TYPE 1,
  ADD OSSP_OSTC_ID                    INTEGER,
  ADD OSSP_OSTC_EMPR_ID               INTEGER,
  ADD OSSP_VALOR_SERVICO              DOUBLE PRECISION,
  ADD OSSP_VALOR_PECAS                DOUBLE PRECISION,
  ADD OSSP_VALOR_OS                   DOUBLE PRECISION,
  ADD OSSP_VALOR_DESCONTO             DOUBLE PRECISION,
  ADD OSSP_TOTAL_PAGO                 DOUBLE PRECISION,
  ADD OSSP_TROCO                      DOUBLE PRECISION,
  ADD OSSP_STATUS                     INTEGER,
  ADD OSSP_OSFS_ID                    INTEGER,
  ADD OSSP_OSFS_EMPR_ID               INTEGER,
  ADD OSSP_DTA_AGENDAMENTO            TIMESTAMP,
  ADD OSSP_OSTC_ID_AGEND              INTEGER,
  ADD OSSP_OSTC_EMPR_ID_AGEND         INTEGER,
  ADD OSSP_TPRC_GENE_EMPR_ID_TAB_PRC  INTEGER,
  ADD OSSP_TPRC_GENE_TGEN_ID_TAB_PRC  INTEGER,
  ADD OSSP_TPRC_GENE_ID_TAB_PRC       INTEGER,
  ADD OSSP_DTA_FATURAMENTO            TIMESTAMP,
  ADD OSSP_USER_ID_FATURAMENTO        INTEGER,
  ADD OSSP_DTA_RECEBIMENTO            TIMESTAMP,
  ADD OSSP_USER_ID_RECEBIMENTO        INTEGER,
  ADD OSSP_DTA_CANCELAMENTO           TIMESTAMP,
  ADD OSSP_USER_ID_CANCELAMENTO       INTEGER,
  ADD OSSP_MOTIVO_CANCELAMENTO        VARCHAR(80),
  ADD OSSP_OBS                        BLOB SUB_TYPE 1,
  ADD OSSP_ANOTACOES                  VARCHAR(255),
  ADD OSSP_CAMPO1_CAPA                VARCHAR(255);
CREATE INDEX IX_OS_SIMPLIFICADA_AGENDA ON OS_SIMPLIFICADA (OSSP_DTA_AGENDAMENTO);

/* Phase history: one row per save of an order. OSFM_ID comes from the
   "OSS_PECAS" generator of the company, shared with the parts. */
CREATE TABLE OSS_FASE_MOV (
  OSFM_ID                         INTEGER NOT NULL,
  OSFM_EMPR_ID                    INTEGER NOT NULL,
  OSFM_OSSP_ID                    INTEGER,
  OSFM_OSSP_EMPR_ID               INTEGER,
  OSFM_OSFS_ID                    INTEGER,
  OSFM_OSFS_EMPR_ID               INTEGER,
  OSFM_OBS                        BLOB SUB_TYPE 1,
  OSFM_DTA_CADASTRO               TIMESTAMP,
  OSFM_USER_ID                    INTEGER,
  CONSTRAINT PK_OSS_FASE_MOV PRIMARY KEY (OSFM_ID, OSFM_EMPR_ID)
);

/* Services of an order: a product of type 5 priced from a TAB_PRECO row. */
CREATE TABLE OSS_SERVICOS (
  OSSR_ID                         INTEGER NOT NULL,
  OSSR_EMPR_ID                    INTEGER NOT NULL,
  OSSR_OSSP_ID                    INTEGER,
  OSSR_OSSP_EMPR_ID               INTEGER,
  OSSR_TPRC_ID                    INTEGER,
  OSSR_TPRC_EMPR_ID               INTEGER,
  OSSR_TPRC_GENE_EMPR_ID_TAB_PRC  INTEGER,
  OSSR_TPRC_GENE_TGEN_ID_TAB_PRC  INTEGER,
  OSSR_TPRC_GENE_ID_TAB_PRC       INTEGER,
  OSSR_TPRC_PROD_ID               INTEGER,
  OSSR_TPRC_PROD_EMPR_ID          INTEGER,
  OSSR_OSTC_ID                    INTEGER,
  OSSR_OSTC_EMPR_ID               INTEGER,
  OSSR_QTDE                       DOUBLE PRECISION,
  OSSR_VALOR_VENDA                DOUBLE PRECISION,
  OSSR_VALOR_DESCONTO             DOUBLE PRECISION,
  OSSR_VALOR_TOTAL                DOUBLE PRECISION,
  OSSR_VALOR_FINAL                DOUBLE PRECISION,
  OSSR_OBS                        BLOB SUB_TYPE 1,
  OSSR_DTA_CADASTRO               TIMESTAMP,
  OSSR_USER_ID                    INTEGER,
  CONSTRAINT PK_OSS_SERVICOS PRIMARY KEY (OSSR_ID, OSSR_EMPR_ID)
);

/* Parts of an order: a plain product (OSPC_TPRC_PROD_ID filled) or a grid
   variant (the four OSPC_TPRC_PROG_ columns). OSPC_RESERVADO 1: the stored
   quantity is reserved in stock for this order. */
CREATE TABLE OSS_PECAS (
  OSPC_ID                         INTEGER NOT NULL,
  OSPC_EMPR_ID                    INTEGER NOT NULL,
  OSPC_OSSP_ID                    INTEGER,
  OSPC_OSSP_EMPR_ID               INTEGER,
  OSPC_TPRC_ID                    INTEGER,
  OSPC_TPRC_EMPR_ID               INTEGER,
  OSPC_TPRC_GENE_EMPR_ID_TAB_PRC  INTEGER,
  OSPC_TPRC_GENE_TGEN_ID_TAB_PRC  INTEGER,
  OSPC_TPRC_GENE_ID_TAB_PRC       INTEGER,
  OSPC_TPRC_PROD_ID               INTEGER,
  OSPC_TPRC_PROD_EMPR_ID          INTEGER,
  OSPC_TPRC_PROG_ID               INTEGER,
  OSPC_TPRC_PROG_EMPR_ID          INTEGER,
  OSPC_TPRC_PROG_PROD_ID          INTEGER,
  OSPC_TPRC_PROG_PROD_EMPR_ID     INTEGER,
  OSPC_QTDE                       DOUBLE PRECISION,
  OSPC_VALOR_VENDA                DOUBLE PRECISION,
  OSPC_VALOR_DESCONTO             DOUBLE PRECISION,
  OSPC_VALOR_TOTAL                DOUBLE PRECISION,
  OSPC_VALOR_FINAL                DOUBLE PRECISION,
  OSPC_OBS                        BLOB SUB_TYPE 1,
  OSPC_RESERVADO                  INTEGER DEFAULT 0,
  OSPC_DTA_CADASTRO               TIMESTAMP,
  OSPC_USER_ID                    INTEGER,
  CONSTRAINT PK_OSS_PECAS PRIMARY KEY (OSPC_ID, OSPC_EMPR_ID)
);
/* An order's lines and history are read by the order. */
CREATE INDEX IX_OSS_SERVICOS_OS ON OSS_SERVICOS (OSSR_OSSP_ID, OSSR_OSSP_EMPR_ID);
CREATE INDEX IX_OSS_PECAS_OS ON OSS_PECAS (OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID);
CREATE INDEX IX_OSS_FASE_MOV_OS ON OSS_FASE_MOV (OSFM_OSSP_ID, OSFM_OSSP_EMPR_ID);

/* ---- Daily movement run ----------------------------------------------- */
/* Purchase invoices: only what their payments refer to. */
CREATE TABLE NF_ENTRADA (
  NFEN_ID                         INTEGER NOT NULL,
  NFEN_EMPR_ID                    INTEGER NOT NULL,
  NFEN_FORN_ID                    INTEGER,
  CONSTRAINT PK_NF_ENTRADA PRIMARY KEY (NFEN_ID, NFEN_EMPR_ID)
);

/* The run finds a session's payments through their cash movements, the
   titles a payment generated by their origin, and a title's settlements by
   the title: without these every look-up would scan the whole table. */
CREATE INDEX IX_CAIXA_CONCILIACAO ON CAIXA (CAIX_EMPR_ID, CAIX_ESTADO, CAIX_CONCILIADO);
CREATE INDEX IX_CAIXA_MOV_ORIGEM ON CAIXA_MOV (CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV);
CREATE INDEX IX_CONTAS_RECEBER_ORIGEM ON CONTAS_RECEBER (CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV);
CREATE INDEX IX_CONTAS_PAGAR_ORIGEM ON CONTAS_PAGAR (CPAG_CAMPO1_TAB_MOV, CPAG_CAMPO2_TAB_MOV);
CREATE INDEX IX_ACERTOS_CONTAS_RECEBER_CREC ON ACERTOS_CONTAS_RECEBER (ACCR_CREC_ID, ACCR_CREC_EMPR_ID);
CREATE INDEX IX_ACERTOS_CONTAS_PAGAR_CPAG ON ACERTOS_CONTAS_PAGAR (ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID);
CREATE INDEX IX_NF_ENTRADA_ACERTOS_CAIXA ON NF_ENTRADA_ACERTOS (NFAC_CAIX_ID, NFAC_CAIX_EMPR_ID);
CREATE INDEX IX_LIVRO_CAIXA_CENTRO ON LIVRO_CAIXA (LCAI_PLCT_CECU_ID, LCAI_PLCT_CECU_EMPR_ID);


/* ---- The transmitter's hold on the queue ------------------------------ */
/* One row: which uplinker works the queue, among every OS user and
   workstation on this database. Taken only when free, its own or stale
   (ULTIMO_SINAL older than the lease's bound, by the server's clock), and
   renewed well inside that bound. The labels are what the holder said of
   itself: they name it, they prove nothing. ULTIMO_SINAL is never NULL, so a
   free row compares as stale. */
CREATE TABLE UPLINKER_POSSE_FILA (
  UPPF_ID                         SMALLINT NOT NULL,
  UPPF_DETENTOR                   VARCHAR(64),
  UPPF_MAQUINA                    VARCHAR(64),
  UPPF_USUARIO_SO                 VARCHAR(32),
  UPPF_PID                        INTEGER,
  UPPF_DESDE                      DATE,
  UPPF_ULTIMO_SINAL               DATE NOT NULL,
  UPPF_PRAZO                      INTEGER,
  CONSTRAINT PK_UPLINKER_POSSE_FILA PRIMARY KEY (UPPF_ID),
  CONSTRAINT CK_UPLINKER_POSSE_FILA_UNICA CHECK (UPPF_ID = 1)
);
INSERT INTO UPLINKER_POSSE_FILA (UPPF_ID, UPPF_ULTIMO_SINAL) VALUES (1, '2000-01-01 00:00:00');

/* ---- Each sender's hold ------------------------------------------------ */
/* One row per sender (NFCE: NFC-e to the authority and to Omie; SYNC_OMIE:
   the Omie synchronisation; SAIBWEB; DASHBOARD): which uplinker runs it,
   among every OS user and workstation on this database. The switches are
   each OS user's, so one user's uplinker may run SaibWeb while another's
   sends NFC-e; never two the same sender. Taken, renewed and judged stale as
   the whole queue's row above, which this version only reads: a live holder
   there is an older uplinker that runs every sender. ULTIMO_SINAL is never
   NULL, so a free row compares as stale. */
CREATE TABLE UPLINKER_POSSE_SERVICO (
  UPPS_SERVICO                    VARCHAR(20) NOT NULL,
  UPPS_DETENTOR                   VARCHAR(64),
  UPPS_MAQUINA                    VARCHAR(64),
  UPPS_USUARIO_SO                 VARCHAR(32),
  UPPS_PID                        INTEGER,
  UPPS_DESDE                      DATE,
  UPPS_ULTIMO_SINAL               DATE NOT NULL,
  UPPS_PRAZO                      INTEGER,
  CONSTRAINT PK_UPLINKER_POSSE_SERVICO PRIMARY KEY (UPPS_SERVICO)
);
INSERT INTO UPLINKER_POSSE_SERVICO (UPPS_SERVICO, UPPS_ULTIMO_SINAL) VALUES ('NFCE', '2000-01-01 00:00:00');
INSERT INTO UPLINKER_POSSE_SERVICO (UPPS_SERVICO, UPPS_ULTIMO_SINAL) VALUES ('SYNC_OMIE', '2000-01-01 00:00:00');
INSERT INTO UPLINKER_POSSE_SERVICO (UPPS_SERVICO, UPPS_ULTIMO_SINAL) VALUES ('SAIBWEB', '2000-01-01 00:00:00');
INSERT INTO UPLINKER_POSSE_SERVICO (UPPS_SERVICO, UPPS_ULTIMO_SINAL) VALUES ('DASHBOARD', '2000-01-01 00:00:00');

/* ---- NFC-e sends that may have reached the authority ------------------- */
/* One row per NFC-e whose authorisation request was about to leave, written
   before it leaves: the answer may never have come back (the transmitter
   stopped, the network broke). Whichever uplinker holds the queue next asks
   the authority for the note's key before it sends the note again. Removed
   when the authority refused the note, and once the note no longer waits to
   be sent. No foreign key: a note deleted meanwhile leaves nothing to ask. */
CREATE TABLE NFCE_EM_ENVIO (
  NFEE_NTFI_ID                    INTEGER NOT NULL,
  NFEE_NTFI_EMPR_ID               INTEGER NOT NULL,
  NFEE_CHAVE                      VARCHAR(44),
  NFEE_DESDE                      DATE,
  CONSTRAINT PK_NFCE_EM_ENVIO PRIMARY KEY (NFEE_NTFI_ID, NFEE_NTFI_EMPR_ID)
);

/* ---- What SaibWeb accepted of a sale whose order is not marked yet ------ */
/* One row per order: the access key of the note whose coupon SaibWeb
   accepted, and whether it accepted the note's cancellation too. Kept in the
   database, where whichever uplinker works the queue next finds it and sends
   only what is still owed; removed once the order is marked received. A row
   naming another key (an order number used again) holds nothing back. */
CREATE TABLE SAIBWEB_ACEITO (
  SWAC_PDFT_ID                    INTEGER NOT NULL,
  SWAC_PDFT_EMPR_ID               INTEGER NOT NULL,
  SWAC_CHAVE                      VARCHAR(44) NOT NULL,
  SWAC_CANCELAMENTO               SMALLINT DEFAULT 0 NOT NULL,
  SWAC_DESDE                      DATE,
  CONSTRAINT PK_SAIBWEB_ACEITO PRIMARY KEY (SWAC_PDFT_ID, SWAC_PDFT_EMPR_ID)
);

/* ---- The NFC-e queue's rules ------------------------------------------- */
/* One row: the text of the rules that decide which rejections take an NFC-e
   out of the queue, as an error or as sent (sections RETIRAR_FILA_ERRO and
   RETIRAR_FILA_SUCESSO, key=fragment lines). Kept here so that every uplinker
   that holds the queue, whatever OS user runs it, treats a rejection the
   same. No row until the rules are first saved, or imported from the
   uplinker.ini of the first holder that has one. */
CREATE TABLE UPLINKER_REGRAS_FILA (
  UPRF_ID                         SMALLINT NOT NULL,
  UPRF_TEXTO                      BLOB SUB_TYPE 1,
  UPRF_ORIGEM                     VARCHAR(255),
  UPRF_ALTERADO                   DATE,
  CONSTRAINT PK_UPLINKER_REGRAS_FILA PRIMARY KEY (UPRF_ID),
  CONSTRAINT CK_UPLINKER_REGRAS_FILA_UNICA CHECK (UPRF_ID = 1)
);

COMMIT;
