#include "nfe/xml/proc_nfe.h"

#include "core/util/currency.h"
#include "core/util/string_list.h"
#include "core/util/text.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/time_zone.h"
#include "nfe/xml/leitor.h"

#include <QFileInfo>

namespace lorvane::nfe {

namespace {

const QString kNFeNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kFileNotFound = QStringLiteral("Arquivo não encontrado");
const QString kNoValue = QStringLiteral("Nenhum valor informado");

// The text between the first `open` and the next `close`; empty when either
// is missing.
QString between(const QString& text, const QString& open, const QString& close)
{
    const qsizetype i = text.indexOf(open);
    if (i < 0)
        return QString();
    const qsizetype start = i + open.size();
    const qsizetype j = text.indexOf(close, start);
    if (j < 0)
        return QString();
    return text.mid(start, j - start);
}

// An element with the value as its escaped content.
QString field(const QString& name, const QString& value)
{
    return u'<' + name + u'>' + EscapeXmlContent(value) + QStringLiteral("</") + name + u'>';
}

// The element of that name rebuilt from an XML text: its content decoded and
// escaped again, so the protocol stays well-formed whatever the source held.
QString elementFrom(const QString& name, const QString& source)
{
    const QString raw = between(source, u'<' + name + u'>', QStringLiteral("</") + name + u'>');
    return field(name, TLeitor::DecodeXmlEntities(raw));
}

// Layout versions compare as numbers: "4.00" is above "3.10", and so is "10.00".
bool versionAtLeast(const QString& version, int64_t hundredths)
{
    const std::optional<core::Currency> v = core::Currency::fromText(core::Trim(version));
    if (!v)
        return false;
    return v->raw() >= hundredths * (core::Currency::Scale / 100);
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString accessKeyOfNFe(const QString& nfeText)
{
    return between(nfeText, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
}

} // namespace

TProcNFe::TProcNFe() : fGerador(std::make_unique<TGerador>()) {}

TProcNFe::~TProcNFe() = default;

void TProcNFe::Assign(const TProcNFe& Source)
{
    if (&Source == this)
        return;
    fPathNFe = Source.fPathNFe;
    fPathRetConsReciNFe = Source.fPathRetConsReciNFe;
    fPathRetConsSitNFe = Source.fPathRetConsSitNFe;
    ftpAmb = Source.ftpAmb;
    fverAplic = Source.fverAplic;
    fchNFe = Source.fchNFe;
    fdhRecbto = Source.fdhRecbto;
    fdhRecbtoUTC = Source.fdhRecbtoUTC;
    fnProt = Source.fnProt;
    fId = Source.fId;
    fdigVal = Source.fdigVal;
    fcStat = Source.fcStat;
    fxMotivo = Source.fxMotivo;
    fVersao = Source.fVersao;
    fcMsg = Source.fcMsg;
    fxMsg = Source.fxMsg;
    fXML_NFe = Source.fXML_NFe;
    fXML_prot = Source.fXML_prot;
}

QString TProcNFe::ProtocoloXML(const QString& versao, const QString& id, const QString& uf) const
{
    QString received = DateTimeToXmlText(fdhRecbto);
    if (versionAtLeast(versao, 300))
        received += fdhRecbtoUTC.isEmpty() ? UTCOffsetText(uf, fdhRecbto) : fdhRecbtoUTC;

    QString xml = QStringLiteral("<protNFe versao=\"") + EscapeXmlAttribute(versao) + QStringLiteral("\">");
    xml += id.isEmpty() ? QStringLiteral("<infProt>")
                        : QStringLiteral("<infProt Id=\"") + EscapeXmlAttribute(id) + QStringLiteral("\">");
    xml += field(QStringLiteral("tpAmb"), TipoAmbienteToStr(ftpAmb)) + field(QStringLiteral("verAplic"), fverAplic) +
           field(QStringLiteral("chNFe"), fchNFe) + field(QStringLiteral("dhRecbto"), received) +
           field(QStringLiteral("nProt"), fnProt) + field(QStringLiteral("digVal"), fdigVal) +
           field(QStringLiteral("cStat"), QString::number(fcStat)) + field(QStringLiteral("xMotivo"), fxMotivo);
    if ((fcMsg > 0 || !fxMsg.isEmpty()) && versionAtLeast(versao, 400))
        xml += field(QStringLiteral("cMsg"), QString::number(fcMsg)) + field(QStringLiteral("xMsg"), fxMsg);
    xml += QStringLiteral("</infProt></protNFe>");
    return xml;
}

QString TProcNFe::protocolFromFields() const
{
    QString id = fId;
    if (id.isEmpty())
        id = fnProt.contains(QLatin1String("ID")) ? fnProt : QStringLiteral("ID") + fnProt;
    const QString uf = fverAplic.startsWith(QLatin1String("SV")) ? UFCodeToAbbrev(fchNFe.left(2).toInt())
                                                                  : fverAplic.left(2);
    return ProtocoloXML(fVersao, id, uf);
}

QString TProcNFe::protocolFromSituation(const QString& situation) const
{
    const QString status = core::Trim(between(situation, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")));
    const bool cancelled = status == QLatin1String("101") || status == QLatin1String("151") ||
                           status == QLatin1String("155");
    const QString part = cancelled ? between(situation, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                   : between(situation, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    const QString protocolNumber =
        TLeitor::DecodeXmlEntities(between(part, QStringLiteral("<nProt>"), QStringLiteral("</nProt>")));

    return QStringLiteral("<protNFe versao=\"") + EscapeXmlAttribute(fVersao) + QStringLiteral("\">") +
           QStringLiteral("<infProt Id=\"ID") + EscapeXmlAttribute(protocolNumber) + QStringLiteral("\">") +
           elementFrom(QStringLiteral("tpAmb"), situation) + elementFrom(QStringLiteral("verAplic"), situation) +
           elementFrom(QStringLiteral("chNFe"), situation) + elementFrom(QStringLiteral("dhRecbto"), part) +
           elementFrom(QStringLiteral("nProt"), part) + elementFrom(QStringLiteral("digVal"), situation) +
           elementFrom(QStringLiteral("cStat"), situation) + elementFrom(QStringLiteral("xMotivo"), situation) +
           elementFrom(QStringLiteral("cMsg"), situation) + elementFrom(QStringLiteral("xMsg"), situation) +
           QStringLiteral("</infProt></protNFe>");
}

bool TProcNFe::GerarXML()
{
    TGerador& g = *fGerador;
    g.ListaDeAlertas().Clear();

    if (fXML_NFe.isEmpty() && fXML_prot.isEmpty()) {
        QString protocol;
        QString nfeText;
        if (fileExists(fPathNFe)) {
            core::StringList lines;
            lines.SetText(ReadXmlFile(fPathNFe));
            nfeText = lines.Text();
        } else {
            g.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"), kFileNotFound);
        }

        fchNFe = accessKeyOfNFe(nfeText);
        if (core::Trim(fchNFe).isEmpty())
            g.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                      kNoValue);

        const bool fromReceipt = !fPathRetConsReciNFe.isEmpty();
        const bool fromSituation = !fPathRetConsSitNFe.isEmpty();
        if (!fromReceipt && !fromSituation) {
            if (fchNFe.isEmpty() && fnProt.isEmpty())
                g.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"), QStringLiteral("RECIBO/SITUAÇÃO"),
                          kFileNotFound);
            else
                protocol = protocolFromFields();
        } else if (fromReceipt && !fromSituation) {
            if (!fileExists(fPathRetConsReciNFe)) {
                g.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                          kFileNotFound);
            } else {
                TLeitor reader;
                reader.CarregarArquivo(fPathRetConsReciNFe);
                const QString key = core::Trim(fchNFe);
                for (int item = 1;; ++item) {
                    const QString group = reader.rExtrai(1, QStringLiteral("protNFe"), QString(), item);
                    if (group.isEmpty())
                        break;
                    // Only the protocol of this very document may join it.
                    if (!key.isEmpty() && reader.rCampo(tcStr, QStringLiteral("chNFe")).toString() == key) {
                        fnProt = reader.rCampo(tcStr, QStringLiteral("nProt")).toString();
                        if (!core::Trim(fnProt).isEmpty()) {
                            protocol = group;
                            g.ListaDeAlertas().Clear();
                            break;
                        }
                    }
                    g.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"),
                              QStringLiteral("Numero do protocolo"), kNoValue);
                }
            }
        } else if (fromSituation && !fromReceipt) {
            if (!fileExists(fPathRetConsSitNFe))
                g.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                          kFileNotFound);
            else
                protocol = protocolFromSituation(ReadXmlFile(fPathRetConsSitNFe));
        }

        fXML_NFe = nfeText;
        fXML_prot = protocol;
    }

    bool built = false;
    if (g.ListaDeAlertas().IsEmpty() && !fXML_NFe.isEmpty() && !fXML_prot.isEmpty()) {
        const qsizetype start = fXML_NFe.indexOf(QLatin1String("<NFe xmlns"));
        const qsizetype end = start < 0 ? -1 : fXML_NFe.indexOf(QLatin1String("</NFe>"), start);
        const QString nfeElement = end < 0 ? QString() : fXML_NFe.mid(start, end + 6 - start);
        const QString keyOfNFe = core::Trim(accessKeyOfNFe(nfeElement));
        const QString keyOfProtocol =
            core::Trim(between(fXML_prot, QStringLiteral("<chNFe>"), QStringLiteral("</chNFe>")));
        if (keyOfNFe.isEmpty()) {
            g.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                      kNoValue);
        } else if (keyOfProtocol != keyOfNFe) {
            g.wAlerta(QStringLiteral("XR01"), QStringLiteral("chNFe"), QStringLiteral("Chave de acesso do protocolo"),
                      QStringLiteral("Conteúdo inválido"));
        } else {
            g.SetArquivoFormatoXML(QString());
            g.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
            g.wGrupo(QStringLiteral("nfeProc versao=\"") + EscapeXmlAttribute(fVersao) + QStringLiteral("\" xmlns=\"") +
                     kNFeNamespace + u'"');
            g.wTexto(nfeElement);
            g.wTexto(fXML_prot);
            g.wGrupo(QStringLiteral("/nfeProc"));
            built = true;
        }
    }

    return built && g.ListaDeAlertas().IsEmpty();
}

} // namespace lorvane::nfe
