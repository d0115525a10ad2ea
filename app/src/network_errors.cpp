#include "app/src/network_errors.h"

namespace lorvane::app {

namespace {

// The engine's network error codes by group; what the user can do about
// each group differs, the single codes inside it do not. The texts name the
// cause only: the window adds the advice to check the connection and try
// again, once, after any of them. Searched in order:
// the first range holding the code wins, so single codes come before the
// wide ranges around them.
struct TCodeRange {
    int from; // most negative
    int to;
    const char16_t* text;
};

const TCodeRange kNetworkErrors[] = {
    {-21, -21, u"A conexão de rede do computador mudou durante o acesso."},
    {-106, -106, u"O computador está sem conexão com a internet."},
    {-105, -105, u"O endereço do site da SEFAZ não foi encontrado (falha na consulta de nomes da rede)."},
    {-137, -137, u"O endereço do site da SEFAZ não foi encontrado (falha na consulta de nomes da rede)."},
    {-7, -7, u"O site da SEFAZ demorou demais para responder."},
    {-118, -118, u"O site da SEFAZ demorou demais para responder."},
    {-102, -102, u"O site da SEFAZ recusou a conexão; ele pode estar fora do ar."},
    {-109, -109, u"O site da SEFAZ não pode ser alcançado a partir desta rede."},
    {-104, -100, u"A conexão com o site da SEFAZ foi interrompida."},
    {-130, -130, u"Não foi possível conectar ao servidor proxy da rede."},
    {-324, -324, u"O site da SEFAZ não enviou resposta."},
    {-299, -200, u"O certificado de segurança do site não pôde ser confirmado; a conexão não é segura."},
    {-199, -107, u"A conexão segura com o site da SEFAZ não pôde ser estabelecida."},
};

} // namespace

TNavigationFailure DescribeNavigationError(int AStatusCode, const QString& AErrorText)
{
    TNavigationFailure failure;
    const QString code = AStatusCode > 0 ? QStringLiteral("HTTP %1").arg(AStatusCode)
                                         : QStringLiteral("erro de rede %1").arg(AStatusCode);
    failure.Details = AErrorText.isEmpty() || AErrorText == code ? code : code + QStringLiteral(": ") + AErrorText;
    if (AStatusCode >= 500) {
        failure.Text = QStringLiteral("O site da SEFAZ está com problemas e não atendeu ao pedido.");
        return failure;
    }
    if (AStatusCode > 0) {
        failure.Text = QStringLiteral("O site da SEFAZ recusou o pedido da página.");
        return failure;
    }
    for (const TCodeRange& range : kNetworkErrors) {
        if (AStatusCode >= range.from && AStatusCode <= range.to) {
            failure.Text = QString::fromUtf16(range.text);
            return failure;
        }
    }
    failure.Text = QStringLiteral("Ocorreu um erro de rede ao acessar o site da SEFAZ.");
    return failure;
}

} // namespace lorvane::app
