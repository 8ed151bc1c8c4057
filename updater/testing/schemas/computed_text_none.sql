-- Computed columns whose expressions yield text, in databases of character
-- set NONE (the shops' dialect 1): they come over without a character set
-- the update database does not give them.
--@ dialect 1
--@ master
CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(10), UF CHAR(2),
  ROTULO COMPUTED BY (NOME || '-' || UF), INICIAL COMPUTED BY (SUBSTRING(NOME FROM 1 FOR 1)));
--@ target
CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(10), UF CHAR(2));
INSERT INTO CLIENTES VALUES (1, 'Ana', 'SP');
