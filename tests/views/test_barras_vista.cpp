// The view control bars as data: the layout tables against the resource images, every
// element's rectangle on two screens, the zoom steps and floors, the slab spacing while zooming,
// the swap transitions and refusal, the transparency toggles, the jaw cycle and the
// missing-image texts.
#include <QImage>
#include <QtTest>
#include <climits>
#include <set>
#include <string>

#include "views/barras_vista.h"

// QVariant has to know these enums before addColumn and QFETCH can carry them in a data row. The
// macro specialises a Qt template, so it must stay at global scope, outside the namespace below
// and ahead of the first use.
Q_DECLARE_METATYPE(DisposicionBarra)
Q_DECLARE_METATYPE(ElementoBarra)
Q_DECLARE_METATYPE(AccionIntercambio)
Q_DECLARE_METATYPE(CambioPasoCortes)

namespace {

using D = DisposicionBarra;
using E = ElementoBarra;

// Packs two lists, both indexed by view, into the state that DecidirIntercambio takes. Both must
// hold at least five entries, because the loop reads 0 to 4 without looking at their size.
EstadoIntercambio Estado(const QVector<int>& pv, const QVector<int>& pb)
{
    EstadoIntercambio e;
    for (int i = 0; i < 5; ++i) {
        e.posicion_vista[i] = pv[i];
        e.posicion_barra[i] = pb[i];
    }
    return e;
}

// Copies the fixed array into a QVector so that QCOMPARE can match it as a whole against a row's
// list.
QVector<int> Vista(const EstadoIntercambio& e)
{
    return QVector<int>(std::begin(e.posicion_vista), std::end(e.posicion_vista));
}

QVector<int> Barra(const EstadoIntercambio& e)
{
    return QVector<int>(std::begin(e.posicion_barra), std::end(e.posicion_barra));
}

// Counts the rows of class Boton that FilaPresente accepts for the role. Backgrounds and sliders
// drop out, while the tab counts as a button: the 3D bar's 11 are the tab, two zoom buttons and
// eight others.
int Botones(D d, int rol)
{
    int n = 0;
    // The && is evaluated before the +=, so a row adds 1 when both conditions hold and 0
    // otherwise.
    for (const FilaBarra& f : TablaBarra(d))
        n += f.clase == ClaseElemento::Boton && FilaPresente(f, rol);
    return n;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. There are no member variables, so the tests share no state and may run in
// any order. Q_OBJECT in a .cpp file is also why the generated .moc has to be included at the end.
class TestBarrasVista : public QObject
{
    Q_OBJECT

private slots:
    // Every image a table names is a resource of the listed size; member names are unique
    // within a layout; each layout holds the buttons its roles show.
    void tablas()
    {
        // The path is joined to the DV_SOURCE_DIR literal at compile time, so the images are read
        // from the source tree on disk and not through the ":/" resource prefix. That directory
        // must still exist when the test runs.
        const QString carpeta = QStringLiteral(DV_SOURCE_DIR "/resources/images/");
        for (D d : {D::Barra3D, D::Axial, D::Auxiliar}) {
            // The set is created anew for each layout, so two layouts may use the same member
            // name. Its keys are std::string so that names are compared by text and not by
            // pointer.
            std::set<std::string> miembros;
            for (const FilaBarra& f : TablaBarra(d)) {
                // insert() reports false in second when the name is already there, and the failure
                // message is then the repeated name itself.
                QVERIFY2(miembros.insert(f.miembro).second, f.miembro);
                // Pairs the normal image and the switched-on image with their listed sizes so that
                // one loop checks both.
                const std::pair<const char*, QSize> imagenes[2] = {{f.imagen, f.tamano_imagen},
                                                                   {f.imagen_encendida, f.tamano_imagen_encendida}};
                // A null name means the row has no such image, which is allowed; the size listed
                // beside it is then not looked at.
                for (const auto& im : imagenes) {
                    if (!im.first)
                        continue;
                    const QImage img(carpeta + im.first);
                    // A missing or unreadable file gives a null QImage. Testing that first makes
                    // the failure name the file instead of reporting a size mismatch.
                    QVERIFY2(!img.isNull(), im.first);
                    QCOMPARE(img.size(), im.second);
                }
                // A background needs no connection. For the other rows only the first connection
                // is required, with both its signal and its slot; later entries are not examined
                // here.
                if (f.clase != ClaseElemento::Fondo)
                    QVERIFY2(f.conexiones[0].senal && f.conexiones[0].ranura, f.miembro);
            }
        }
        // The jaw button's four pictures are chosen by mode, 0 to 3, through their own functions,
        // so the walk over the table rows does not reach them this way.
        for (int m = 0; m < 4; ++m)
            QCOMPARE(QImage(carpeta + ImagenMaxilares(m)).size(), TamanoImagenMaxilares(m));
        // Here only the existence of the background is tested for roles 1 to 4. The two names
        // below pin the choice itself: role 1 has its own picture, role 3 the general auxiliary
        // one.
        for (int rol = 1; rol <= 4; ++rol)
            QVERIFY(!QImage(carpeta + ImagenFondoBarra(D::Auxiliar, rol)).isNull());
        // QCOMPARE on two C strings compares their characters, so it does not matter that the
        // literals live at different addresses.
        QCOMPARE(ImagenFondoBarra(D::Auxiliar, 1), "BVPan_Fondo.png");
        QCOMPARE(ImagenFondoBarra(D::Auxiliar, 3), "BVAux_Fondo.png");

        QCOMPARE(Botones(D::Barra3D, 0), 11);
        QCOMPARE(Botones(D::Axial, 2), 8);
        // The auxiliary layout serves several roles, and FilaPresente decides which rows a role
        // gets: role 1 has one button fewer than roles 3 and 4.
        QCOMPARE(Botones(D::Auxiliar, 1), 6);
        QCOMPARE(Botones(D::Auxiliar, 3), 7);
        QCOMPARE(Botones(D::Auxiliar, 4), 7);

        // Receivers that differ between the axial and the auxiliary bar.
        QCOMPARE(FilaDeBarra(D::Axial, E::Foto)->conexiones[0].receptor, ReceptorBarra::VistaAxial);
        QCOMPARE(FilaDeBarra(D::Auxiliar, E::Foto)->conexiones[0].receptor, ReceptorBarra::Portadora);
        QCOMPARE(FilaDeBarra(D::Auxiliar, E::Regla)->conexiones[0].receptor, ReceptorBarra::VistaRol);
        // The slot is held as signature text, so the compiler cannot notice a renamed slot or a
        // changed parameter; this comparison pins the spelling.
        QCOMPARE(FilaDeBarra(D::Barra3D, E::DeslizadorModelo)->conexiones[0].ranura,
                 "setTransparenciaProtesis(int)");
        QVERIFY(FilaDeBarra(D::Axial, E::Regla)->plano);
        QVERIFY(FilaDeBarra(D::Auxiliar, E::LupaMenos)->auto_repeticion);
    }

    // Each row gives a screen, a layout, an element, its rectangle on the expanded bar and the
    // tab's collapsed x. Values must follow the order and types of the columns. The last one is
    // read for MaxMin rows alone, so the 0 in the others is a filler and not a position.
    void rectangulos_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<DisposicionBarra>("disposicion");
        QTest::addColumn<ElementoBarra>("elemento");
        QTest::addColumn<QRect>("desplegado");
        QTest::addColumn<int>("x_plegado"); // the tab's x on a collapsed bar

        // 1366 x 768: T 653, X3 594 (bar 59 x 559); Ta 326, Xa 280 (bar 46 x 274).
        QTest::newRow("1366 3d fondo") << 1366 << 768 << D::Barra3D << E::Fondo << QRect(594, 0, 59, 559) << 0;
        // The tab hangs outside the bar's left edge: 594 - 15 = 579 when expanded. Collapsed, it
        // moves to the view's right edge: 653 - 15 = 638, at the same height.
        QTest::newRow("1366 3d pestana") << 1366 << 768 << D::Barra3D << E::MaxMin << QRect(579, 74, 15, 59) << 638;
        QTest::newRow("1366 3d lupa+") << 1366 << 768 << D::Barra3D << E::LupaMas << QRect(631, 13, 16, 16) << 0;
        QTest::newRow("1366 3d lupa-") << 1366 << 768 << D::Barra3D << E::LupaMenos << QRect(600, 52, 16, 16) << 0;
        QTest::newRow("1366 3d maxilares") << 1366 << 768 << D::Barra3D << E::Maxilares << QRect(604, 128, 43, 43) << 0;
        QTest::newRow("1366 3d controles") << 1366 << 768 << D::Barra3D << E::Controles << QRect(604, 74, 43, 43) << 0;
        QTest::newRow("1366 3d paciente") << 1366 << 768 << D::Barra3D << E::TomPaciente << QRect(603, 199, 43, 43) << 0;
        // A slider lies to the left of its button, 603 - 535 = 68 pixels here, and is centred on
        // its height: (43 - 8) / 2 gives 17, and 199 + 17 = 216. The model and nerve rows keep the
        // same two offsets from their own buttons.
        QTest::newRow("1366 3d deslizador paciente")
            << 1366 << 768 << D::Barra3D << E::DeslizadorPaciente << QRect(535, 216, 40, 8) << 0;
        QTest::newRow("1366 3d modelo") << 1366 << 768 << D::Barra3D << E::TomModelo << QRect(605, 252, 43, 43) << 0;
        QTest::newRow("1366 3d deslizador modelo")
            << 1366 << 768 << D::Barra3D << E::DeslizadorModelo << QRect(537, 269, 40, 8) << 0;
        QTest::newRow("1366 3d nervio") << 1366 << 768 << D::Barra3D << E::Nervio << QRect(604, 303, 43, 43) << 0;
        QTest::newRow("1366 3d deslizador nervio")
            << 1366 << 768 << D::Barra3D << E::DeslizadorNervio << QRect(536, 320, 40, 8) << 0;
        QTest::newRow("1366 3d foto") << 1366 << 768 << D::Barra3D << E::Foto << QRect(604, 490, 43, 43) << 0;
        QTest::newRow("1366 3d guia") << 1366 << 768 << D::Barra3D << E::Guia << QRect(604, 361, 43, 43) << 0;
        QTest::newRow("1366 3d centrar") << 1366 << 768 << D::Barra3D << E::Centrar << QRect(603, 436, 43, 43) << 0;
        QTest::newRow("1366 axial fondo") << 1366 << 768 << D::Axial << E::Fondo << QRect(280, 0, 46, 274) << 0;
        // The same tab on the smaller bar: 280 - 15 = 265 expanded, 326 - 15 = 311 collapsed.
        QTest::newRow("1366 axial pestana") << 1366 << 768 << D::Axial << E::MaxMin << QRect(265, 74, 15, 59) << 311;
        QTest::newRow("1366 axial lupa+") << 1366 << 768 << D::Axial << E::LupaMas << QRect(308, 9, 16, 16) << 0;
        QTest::newRow("1366 axial lupa-") << 1366 << 768 << D::Axial << E::LupaMenos << QRect(286, 38, 16, 16) << 0;
        QTest::newRow("1366 axial cambiar") << 1366 << 768 << D::Axial << E::Cambiar << QRect(288, 63, 31, 31) << 0;
        QTest::newRow("1366 axial controles") << 1366 << 768 << D::Axial << E::Controles << QRect(288, 104, 31, 31) << 0;
        QTest::newRow("1366 axial foto") << 1366 << 768 << D::Axial << E::Foto << QRect(288, 149, 31, 31) << 0;
        QTest::newRow("1366 axial regla") << 1366 << 768 << D::Axial << E::Regla << QRect(288, 191, 31, 31) << 0;
        QTest::newRow("1366 axial poligonal") << 1366 << 768 << D::Axial << E::Poligonal << QRect(288, 232, 31, 31) << 0;
        QTest::newRow("1366 aux fondo") << 1366 << 768 << D::Auxiliar << E::Fondo << QRect(280, 0, 46, 274) << 0;
        QTest::newRow("1366 aux pestana") << 1366 << 768 << D::Auxiliar << E::MaxMin << QRect(265, 74, 15, 59) << 311;
        // The auxiliary bar is close to the axial one but not equal: the zoom-in button is one
        // pixel further right, and the photo and ruler buttons are one pixel lower. The rows are
        // therefore listed for both layouts and must not be merged.
        QTest::newRow("1366 aux lupa+") << 1366 << 768 << D::Auxiliar << E::LupaMas << QRect(309, 9, 16, 16) << 0;
        QTest::newRow("1366 aux lupa-") << 1366 << 768 << D::Auxiliar << E::LupaMenos << QRect(286, 38, 16, 16) << 0;
        QTest::newRow("1366 aux cambiar") << 1366 << 768 << D::Auxiliar << E::Cambiar << QRect(288, 63, 31, 31) << 0;
        QTest::newRow("1366 aux controles") << 1366 << 768 << D::Auxiliar << E::Controles << QRect(288, 104, 31, 31) << 0;
        QTest::newRow("1366 aux foto") << 1366 << 768 << D::Auxiliar << E::Foto << QRect(288, 150, 31, 31) << 0;
        QTest::newRow("1366 aux regla") << 1366 << 768 << D::Auxiliar << E::Regla << QRect(288, 192, 31, 31) << 0;
        // An element the layout does not have is expected to give a null rectangle and to stay
        // hidden, whether the bar is expanded or collapsed. The next row asks the same of the
        // guide button on the axial bar.
        QTest::newRow("1366 aux sin poligonal") << 1366 << 768 << D::Auxiliar << E::Poligonal << QRect() << 0;
        QTest::newRow("1366 axial sin guia") << 1366 << 768 << D::Axial << E::Guia << QRect() << 0;

        // 1920 x 1080: sx 1.4056, sy 1.4358; T 919, X3 835 (bar 84 x 804); Ta 459, Xa 393
        // (bar 66 x 394). 43 design pixels are 60 x 61, 132 are 185 wide.
        QTest::newRow("1920 3d fondo") << 1920 << 1080 << D::Barra3D << E::Fondo << QRect(835, 0, 84, 804) << 0;
        // Scaled lengths are cut down, not rounded: 59 x 1.4358 = 84.7 gives 84, and 15 x 1.4056 =
        // 21.08 gives 21. The tab then starts at 835 - 21 = 814, or at 919 - 21 = 898 when
        // collapsed.
        QTest::newRow("1920 3d pestana") << 1920 << 1080 << D::Barra3D << E::MaxMin << QRect(814, 106, 21, 84) << 898;
        QTest::newRow("1920 3d lupa+") << 1920 << 1080 << D::Barra3D << E::LupaMas << QRect(887, 18, 22, 22) << 0;
        // Position inside the bar is scaled before the bar's left edge is added: 6 x 1.4056 = 8.4
        // gives 8, and 835 + 8 = 843. Scaling the finished 600 would give another pixel. The 16 x
        // 16 button becomes 22 x 22, as 22.49 and 22.97 are both cut.
        QTest::newRow("1920 3d lupa-") << 1920 << 1080 << D::Barra3D << E::LupaMenos << QRect(843, 74, 22, 22) << 0;
        QTest::newRow("1920 3d maxilares") << 1920 << 1080 << D::Barra3D << E::Maxilares << QRect(849, 183, 60, 61) << 0;
        QTest::newRow("1920 3d controles") << 1920 << 1080 << D::Barra3D << E::Controles << QRect(849, 106, 60, 61) << 0;
        QTest::newRow("1920 3d paciente") << 1920 << 1080 << D::Barra3D << E::TomPaciente << QRect(847, 285, 60, 61) << 0;
        QTest::newRow("1920 3d deslizador paciente")
            << 1920 << 1080 << D::Barra3D << E::DeslizadorPaciente << QRect(752, 311, 40, 8) << 0;
        // The button grows to 60 x 61 here, but its slider in the next row stays 40 x 8. Only the
        // slider's position follows the screen: it is centred again, (61 - 8) / 2 = 26 and 361 +
        // 26 = 387.
        QTest::newRow("1920 3d modelo") << 1920 << 1080 << D::Barra3D << E::TomModelo << QRect(850, 361, 60, 61) << 0;
        QTest::newRow("1920 3d deslizador modelo")
            << 1920 << 1080 << D::Barra3D << E::DeslizadorModelo << QRect(755, 387, 40, 8) << 0;
        QTest::newRow("1920 3d nervio") << 1920 << 1080 << D::Barra3D << E::Nervio << QRect(849, 435, 60, 61) << 0;
        QTest::newRow("1920 3d deslizador nervio")
            << 1920 << 1080 << D::Barra3D << E::DeslizadorNervio << QRect(754, 461, 40, 8) << 0;
        QTest::newRow("1920 3d foto") << 1920 << 1080 << D::Barra3D << E::Foto << QRect(849, 703, 60, 61) << 0;
        QTest::newRow("1920 3d guia") << 1920 << 1080 << D::Barra3D << E::Guia << QRect(849, 518, 60, 61) << 0;
        QTest::newRow("1920 3d centrar") << 1920 << 1080 << D::Barra3D << E::Centrar << QRect(847, 625, 60, 61) << 0;
        QTest::newRow("1920 axial fondo") << 1920 << 1080 << D::Axial << E::Fondo << QRect(393, 0, 66, 394) << 0;
        QTest::newRow("1920 axial pestana") << 1920 << 1080 << D::Axial << E::MaxMin << QRect(372, 106, 21, 84) << 438;
        QTest::newRow("1920 axial lupa+") << 1920 << 1080 << D::Axial << E::LupaMas << QRect(432, 12, 22, 22) << 0;
        QTest::newRow("1920 axial lupa-") << 1920 << 1080 << D::Axial << E::LupaMenos << QRect(401, 54, 22, 22) << 0;
        // The two axes have different factors, so a square button stops being square: 31 becomes
        // 43 wide (43.57 cut) and 44 high (44.5 cut).
        QTest::newRow("1920 axial cambiar") << 1920 << 1080 << D::Axial << E::Cambiar << QRect(404, 90, 43, 44) << 0;
        QTest::newRow("1920 axial controles") << 1920 << 1080 << D::Axial << E::Controles << QRect(404, 149, 43, 44) << 0;
        QTest::newRow("1920 axial foto") << 1920 << 1080 << D::Axial << E::Foto << QRect(404, 213, 43, 44) << 0;
        QTest::newRow("1920 axial regla") << 1920 << 1080 << D::Axial << E::Regla << QRect(404, 274, 43, 44) << 0;
        QTest::newRow("1920 axial poligonal") << 1920 << 1080 << D::Axial << E::Poligonal << QRect(404, 333, 43, 44) << 0;
        QTest::newRow("1920 aux fondo") << 1920 << 1080 << D::Auxiliar << E::Fondo << QRect(393, 0, 66, 394) << 0;
        QTest::newRow("1920 aux pestana") << 1920 << 1080 << D::Auxiliar << E::MaxMin << QRect(372, 106, 21, 84) << 438;
        QTest::newRow("1920 aux lupa+") << 1920 << 1080 << D::Auxiliar << E::LupaMas << QRect(433, 12, 22, 22) << 0;
        QTest::newRow("1920 aux lupa-") << 1920 << 1080 << D::Auxiliar << E::LupaMenos << QRect(401, 54, 22, 22) << 0;
        QTest::newRow("1920 aux cambiar") << 1920 << 1080 << D::Auxiliar << E::Cambiar << QRect(404, 90, 43, 44) << 0;
        QTest::newRow("1920 aux controles") << 1920 << 1080 << D::Auxiliar << E::Controles << QRect(404, 149, 43, 44) << 0;
        QTest::newRow("1920 aux foto") << 1920 << 1080 << D::Auxiliar << E::Foto << QRect(404, 215, 43, 44) << 0;
        QTest::newRow("1920 aux regla") << 1920 << 1080 << D::Auxiliar << E::Regla << QRect(404, 275, 43, 44) << 0;
    }

    // Expanded, every element sits at its rectangle and shows (a slider only while switched
    // on); collapsed, only the tab shows, at the carrier's right edge.
    void rectangulos()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(DisposicionBarra, disposicion);
        QFETCH(ElementoBarra, elemento);
        QFETCH(QRect, desplegado);
        QFETCH(int, x_plegado);
        // Goes through the same two steps as a real window, from the screen size to the general
        // metrics and from those to the measures of one bar, so an error in either step shows up
        // in the rectangles.
        const MedidasBarra m = MedidasDeBarra(CalcularMetricas(ancho, alto), disposicion);
        // Sliders are singled out because an expanded bar is not enough to show them; they also
        // need their own switch.
        const bool deslizador = elemento == E::DeslizadorPaciente || elemento == E::DeslizadorModelo
                                || elemento == E::DeslizadorNervio;

        // The switch for sliders is left out here, and a slider is then expected to have its
        // rectangle but to be hidden.
        const ColocacionElemento abierto = ColocarElemento(disposicion, elemento, m, true);
        QCOMPARE(abierto.rect, desplegado);
        QCOMPARE(abierto.visible, !desplegado.isNull() && !deslizador);
        // With the last argument true, the same slider on the same expanded bar has to appear.
        if (deslizador)
            QVERIFY(ColocarElemento(disposicion, elemento, m, true, true).visible);
        // A button's icon fills the whole button. The background and the sliders are left out, as
        // are elements that the layout lacks.
        if (!desplegado.isNull() && !deslizador && elemento != E::Fondo)
            QCOMPARE(abierto.icono, desplegado.size());

        // The slider switch is passed as on deliberately: a collapsed bar must hide even a slider
        // that is switched on.
        const ColocacionElemento cerrado = ColocarElemento(disposicion, elemento, m, false, true);
        if (elemento == E::MaxMin) {
            // Only x changes for the tab; y and size stay as on the expanded bar.
            QCOMPARE(cerrado.rect, QRect(QPoint(x_plegado, desplegado.y()), desplegado.size()));
            // QRect::right() is the last pixel inside, hence the -1: a 15 wide tab at 638 ends at
            // 652, and the view is 653 wide.
            QCOMPARE(cerrado.rect.right(), m.borde - 1);
            QVERIFY(cerrado.visible);
        } else {
            // Collapsing hides the other elements without moving them, so expanding again needs no
            // new position.
            QCOMPARE(cerrado.rect, desplegado);
            QVERIFY(!cerrado.visible);
        }
    }

    // The carrier is the index of the view that holds the bar: 0 main, 1 panoramic, 2 axial, 3
    // tangential, 4 section. The step depends on both the bar and the carrier, which is why the
    // same bar appears with several carriers.
    void zoom_data()
    {
        QTest::addColumn<DisposicionBarra>("barra");
        QTest::addColumn<int>("portadora");
        QTest::addColumn<int>("valor");
        QTest::addColumn<bool>("acercar");
        QTest::addColumn<int>("esperado");

        // 3D bar on the main view: in by a tenth but at least 1, out by a tenth, up to 2880.
        QTest::newRow("3d principal +180") << D::Barra3D << 0 << 180 << true << 198;
        // The tenth is an integer division: 198 / 10 = 19, so 217; then 217 / 10 = 21, so 238.
        QTest::newRow("3d principal +198") << D::Barra3D << 0 << 198 << true << 217;
        QTest::newRow("3d principal +217") << D::Barra3D << 0 << 217 << true << 238;
        // 5 / 10 is 0, and the minimum step of 1 is what keeps the zoom from sticking at small
        // values.
        QTest::newRow("3d principal +5") << D::Barra3D << 0 << 5 << true << 6;
        // 2700 + 270 = 2970 passes the limit and is brought back to 2880.
        QTest::newRow("3d principal tope") << D::Barra3D << 0 << 2700 << true << 2880;
        QTest::newRow("3d principal en tope") << D::Barra3D << 0 << 2880 << true << 2880;
        // Adding a tenth to INT_MAX does not fit in an int, so the result must come from the limit
        // and not from a wrapped sum.
        QTest::newRow("3d principal desborde") << D::Barra3D << 0 << INT_MAX << true << 2880;
        QTest::newRow("3d principal -15") << D::Barra3D << 0 << 15 << false << 14;
        QTest::newRow("3d principal -10") << D::Barra3D << 0 << 10 << false << 9;
        // Zooming out has no minimum step: 9 / 10 is 0, so the value stays at 9.
        QTest::newRow("3d principal -9 queda") << D::Barra3D << 0 << 9 << false << 9;
        // The step is again 0, but the floor still acts on the result and raises 1 to 2.
        QTest::newRow("3d principal -1 suelo") << D::Barra3D << 0 << 1 << false << 2;
        // 3D bar on a swapped view: out by 5, up to 360; results <= 1 become 2.
        QTest::newRow("3d intercambiada -6") << D::Barra3D << 3 << 6 << false << 2;
        // 7 - 5 = 2 already stands on the floor, while the 6 of the row above gives 1 and is
        // raised to 2. Together with 8 - 5 = 3 below, the rows surround the boundary.
        QTest::newRow("3d intercambiada -7") << D::Barra3D << 1 << 7 << false << 2;
        QTest::newRow("3d intercambiada -8") << D::Barra3D << 2 << 8 << false << 3;
        // Only zooming out uses the step of 5 on a swapped view. Zooming in is still a tenth with
        // a minimum of 1, so 5 becomes 6 and not 10.
        QTest::newRow("3d intercambiada +5") << D::Barra3D << 4 << 5 << true << 6;
        QTest::newRow("3d intercambiada tope") << D::Barra3D << 2 << 350 << true << 360;
        // Axial bar: +-5 on the axial view, a tenth on the main view.
        QTest::newRow("axial +5") << D::Axial << 2 << 50 << true << 55;
        QTest::newRow("axial -5") << D::Axial << 2 << 50 << false << 45;
        QTest::newRow("axial tope") << D::Axial << 2 << 358 << true << 360;
        QTest::newRow("axial suelo 5-5") << D::Axial << 2 << 5 << false << 2;
        QTest::newRow("axial suelo 6-5") << D::Axial << 2 << 6 << false << 2;
        // 3 - 5 is negative; the floor has to catch that as well as 0 and 1.
        QTest::newRow("axial suelo 3-5") << D::Axial << 2 << 3 << false << 2;
        QTest::newRow("axial en principal +") << D::Axial << 0 << 120 << true << 132;
        QTest::newRow("axial en principal -") << D::Axial << 0 << 120 << false << 108;
        QTest::newRow("axial en principal tope") << D::Axial << 0 << 2800 << true << 2880;
        // Unlike the 3D bar, the axial bar has no minimum step on the main view: 5 / 10 is 0 and
        // the value stays.
        QTest::newRow("axial en principal +5 queda") << D::Axial << 0 << 5 << true << 5;
        // For a carrier that is neither the axial nor the main view, the axial bar leaves the
        // value alone.
        QTest::newRow("axial en panoramica") << D::Axial << 1 << 50 << true << 50;
        // Auxiliary bar: panoramic and tangential in by 5, out by a tenth; section +-5.
        QTest::newRow("panoramica +") << D::Auxiliar << 1 << 120 << true << 125;
        // In and out are not inverse here: 120 + 5 = 125, but 120 - 12 = 108.
        QTest::newRow("panoramica -") << D::Auxiliar << 1 << 120 << false << 108;
        QTest::newRow("tangencial -") << D::Auxiliar << 3 << 120 << false << 108;
        QTest::newRow("tangencial -9 queda") << D::Auxiliar << 3 << 9 << false << 9;
        QTest::newRow("seccion +") << D::Auxiliar << 4 << 120 << true << 125;
        QTest::newRow("seccion -") << D::Auxiliar << 4 << 120 << false << 115;
        QTest::newRow("seccion suelo") << D::Auxiliar << 4 << 4 << false << 2;
        QTest::newRow("seccion tope") << D::Auxiliar << 4 << 360 << true << 360;
        QTest::newRow("aux en principal +5 queda") << D::Auxiliar << 0 << 5 << true << 5;
        QTest::newRow("aux en principal -") << D::Auxiliar << 0 << 300 << false << 270;
        // The floor applies to the incoming value too: 0 minus a tenth is still 0, and the result
        // is 2.
        QTest::newRow("aux en principal suelo") << D::Auxiliar << 0 << 0 << false << 2;
    }

    void zoom()
    {
        QFETCH(DisposicionBarra, barra);
        QFETCH(int, portadora);
        QFETCH(int, valor);
        QFETCH(bool, acercar);
        QFETCH(int, esperado);
        QCOMPARE(PasoZoom(barra, portadora, valor, acercar), esperado);
    }

    // Held down, the main view's zoom-in climbs without a repeated value until it stops at
    // 2880; the zoom-out from 15 settles at 9.
    void zoomSostenido()
    {
        // The limit of 1000 steps ends the loop if the value should ever creep without arriving;
        // the comparison with 2880 after the loop then fails.
        int v = 180, pasos = 0;
        while (v < 2880 && pasos < 1000) {
            const int n = PasoZoom(D::Barra3D, 0, v, true);
            // Strictly greater, because a repeated value would mean the button has stuck before
            // the limit.
            QVERIFY(n > v);
            v = n;
            ++pasos;
        }
        QCOMPARE(v, 2880);
        QCOMPARE(PasoZoom(D::Barra3D, 0, v, true), 2880);
        v = 15;
        // Six steps lead from 15 to 9, one unit at a time as 15 / 10 to 10 / 10 are all 1. The
        // remaining fourteen show that 9 holds.
        for (int i = 0; i < 20; ++i)
            v = PasoZoom(D::Barra3D, 0, v, false);
        QCOMPARE(v, 9);
    }

    // The third column tells a press (false) from a release (true); the expected value says which
    // slab spacing the view should change to, if any.
    void pasoCortes_data()
    {
        QTest::addColumn<DisposicionBarra>("barra");
        QTest::addColumn<int>("portadora");
        QTest::addColumn<bool>("soltado");
        QTest::addColumn<CambioPasoCortes>("esperado");
        QTest::newRow("3d principal pulsa") << D::Barra3D << 0 << false << CambioPasoCortes::Grueso;
        QTest::newRow("3d principal suelta") << D::Barra3D << 0 << true << CambioPasoCortes::Fino;
        QTest::newRow("3d intercambiada pulsa") << D::Barra3D << 2 << false << CambioPasoCortes::Ninguno;
        // Press and release are not symmetrical: on a swapped view the press changes nothing, yet
        // the release still asks for the fine spacing. The main view is the one where the press
        // asks for the coarse one.
        QTest::newRow("3d intercambiada suelta") << D::Barra3D << 2 << true << CambioPasoCortes::Fino;
        QTest::newRow("axial en principal pulsa") << D::Axial << 0 << false << CambioPasoCortes::Ninguno;
        QTest::newRow("aux suelta") << D::Auxiliar << 4 << true << CambioPasoCortes::Ninguno;
    }

    void pasoCortes()
    {
        QFETCH(DisposicionBarra, barra);
        QFETCH(int, portadora);
        QFETCH(bool, soltado);
        QFETCH(CambioPasoCortes, esperado);
        QCOMPARE(PasoCortesPorZoom(barra, portadora, soltado), esperado);
    }

    void intercambio_data()
    {
        QTest::addColumn<QVector<int>>("vista");
        QTest::addColumn<QVector<int>>("barra");
        QTest::addColumn<int>("rol");
        QTest::addColumn<AccionIntercambio>("accion");
        QTest::addColumn<QVector<int>>("vista_nueva");
        QTest::addColumn<QVector<int>>("barra_nueva");
        using V = QVector<int>;
        // The resting state: each view stands at its own index. In the list of bars the axial
        // entry is 0 and not 2, since the axial view does not record its role there.
        const V casa{0, 1, 2, 3, 4}, roles{0, 1, 0, 3, 4};
        QTest::newRow("axial entra") << casa << roles << 2 << AccionIntercambio::Intercambiar << V{2, 1, 0, 3, 4} << roles;
        // A swap exchanges two entries of the view list, here 0 and 1. Entry 0 of the bar list
        // takes the incoming role, 1. The axial row above leaves the bar list untouched.
        QTest::newRow("panoramica entra") << casa << roles << 1 << AccionIntercambio::Intercambiar << V{1, 0, 2, 3, 4}
                                          << V{1, 1, 0, 3, 4};
        QTest::newRow("tangencial entra") << casa << roles << 3 << AccionIntercambio::Intercambiar << V{3, 1, 2, 0, 4}
                                          << V{3, 1, 0, 3, 4};
        QTest::newRow("seccion entra") << casa << roles << 4 << AccionIntercambio::Intercambiar << V{4, 1, 2, 3, 0}
                                       << V{4, 1, 0, 3, 4};
        QTest::newRow("axial vuelve") << V{2, 1, 0, 3, 4} << roles << 2 << AccionIntercambio::Devolver << casa << roles;
        // Returning restores the view list but not the bar list: entry 0 keeps the 3 of the last
        // view that was swapped in.
        QTest::newRow("tangencial vuelve") << V{3, 1, 2, 0, 4} << V{3, 1, 0, 3, 4} << 3 << AccionIntercambio::Devolver
                                           << casa << V{3, 1, 0, 3, 4};
        // Only one view may be out at a time. With the axial view in the main area, the tangential
        // one is refused and both lists come back unchanged.
        QTest::newRow("tangencial con axial fuera") << V{2, 1, 0, 3, 4} << roles << 3 << AccionIntercambio::Rechazar
                                                    << V{2, 1, 0, 3, 4} << roles;
        QTest::newRow("axial con seccion fuera") << V{4, 1, 2, 3, 0} << V{4, 1, 0, 3, 4} << 2
                                                 << AccionIntercambio::Rechazar << V{4, 1, 2, 3, 0} << V{4, 1, 0, 3, 4};
        // Roles run from 1 to 4. The main view cannot be swapped with itself, and 5 is past the
        // last view; both leave the state as it was.
        QTest::newRow("rol 0") << casa << roles << 0 << AccionIntercambio::Ninguna << casa << roles;
        QTest::newRow("rol 5") << casa << roles << 5 << AccionIntercambio::Ninguna << casa << roles;
        // View 3 claims place 1, which is neither its own place nor the main area, so neither a
        // swap nor a return applies.
        QTest::newRow("estado incoherente") << V{0, 1, 2, 1, 4} << roles << 3 << AccionIntercambio::Ninguna
                                            << V{0, 1, 2, 1, 4} << roles;
        // View 3 claims the main area, but so does view 0. A return needs both halves of the
        // exchange to match, so nothing is done.
        QTest::newRow("vuelta sin principal") << V{0, 1, 2, 0, 4} << roles << 3 << AccionIntercambio::Ninguna
                                              << V{0, 1, 2, 0, 4} << roles;
    }

    void intercambio()
    {
        QFETCH(QVector<int>, vista);
        QFETCH(QVector<int>, barra);
        QFETCH(int, rol);
        QFETCH(AccionIntercambio, accion);
        QFETCH(QVector<int>, vista_nueva);
        QFETCH(QVector<int>, barra_nueva);
        const DecisionIntercambio d = DecidirIntercambio(Estado(vista, barra), rol);
        QCOMPARE(d.accion, accion);
        // The resulting state is compared for refusals and no-ops too, which proves that they hand
        // back the input and not an empty state.
        QCOMPARE(Vista(d.nuevo), vista_nueva);
        QCOMPARE(Barra(d.nuevo), barra_nueva);
    }

    // The swap button of the bar now on the main view asks for the role the main view kept
    // (its posicion_barra, or 2 for the axial bar) and swaps back to the starting state.
    void intercambioIdaYVuelta()
    {
        const EstadoIntercambio inicio = Estado({0, 1, 2, 3, 4}, {0, 1, 0, 3, 4});
        for (int rol = 1; rol <= 4; ++rol) {
            const DecisionIntercambio ida = DecidirIntercambio(inicio, rol);
            QCOMPARE(ida.accion, AccionIntercambio::Intercambiar);
            // Role 2 cannot be read from posicion_barra: the axial swap leaves entry 0 at its
            // starting 0, and role 0 would be answered with Ninguna. For the other roles entry 0
            // holds the role just swapped in.
            const int rol_boton = rol == 2 ? 2 : ida.nuevo.posicion_barra[0];
            const DecisionIntercambio vuelta = DecidirIntercambio(ida.nuevo, rol_boton);
            QCOMPARE(vuelta.accion, AccionIntercambio::Devolver);
            // Only the view list is compared with the start, because entry 0 of the bar list keeps
            // its last role after the return.
            QCOMPARE(Vista(vuelta.nuevo), Vista(inicio));
            // The swapped view's own button, pressed from the main area, asks the same.
            QCOMPARE(DecidirIntercambio(ida.nuevo, rol).accion, AccionIntercambio::Devolver);
        }
    }

    // The expected list has the main view's state first and the swapped view's state in its own
    // place; -1 marks the views the swap does not involve. The order is main, axial, panoramic,
    // tangential, section, so role 1 lands in position 2 and role 2 in position 1.
    void despliegue_data()
    {
        QTest::addColumn<int>("rol");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<bool>("vista");
        QTest::addColumn<QVector<int>>("argumentos");
        using V = QVector<int>;
        QTest::newRow("panoramica") << 1 << true << false << V{1, -1, 0, -1, -1};
        QTest::newRow("axial") << 2 << false << true << V{0, 1, -1, -1, -1};
        QTest::newRow("tangencial") << 3 << true << true << V{1, -1, -1, 1, -1};
        QTest::newRow("seccion") << 4 << false << false << V{0, -1, -1, -1, 0};
        // Role 0 has no partner, so only the main view's value is set and the second flag is
        // ignored.
        QTest::newRow("rol 0") << 0 << true << true << V{1, -1, -1, -1, -1};
    }

    void despliegue()
    {
        QFETCH(int, rol);
        QFETCH(bool, principal);
        QFETCH(bool, vista);
        QFETCH(QVector<int>, argumentos);
        const std::array<int, 5> r = DespliegueTrasIntercambio(rol, principal, vista);
        QCOMPARE(QVector<int>(r.begin(), r.end()), argumentos);
    }

    // A project's bars as it opens: what the user left, else what was saved, else the main
    // view's bar expanded and the small views' collapsed; arguments in the order main, axial,
    // panoramic, tangential, section.
    void barrasAlAbrir_data()
    {
        QTest::addColumn<QVector<int>>("dejado");   // by view index
        QTest::addColumn<QVector<int>>("guardado"); // by view index
        QTest::addColumn<QVector<int>>("argumentos");
        using V = QVector<int>;
        // -1 stands for a state that is not known, so the next source has to answer for that view.
        const V nada{-1, -1, -1, -1, -1};
        QTest::newRow("nothing known") << nada << nada << V{1, 0, 0, 0, 0};
        // Input is by view index and output in argument order, so the panoramic and axial values
        // change places: the saved 1, 0 in positions 1 and 2 comes out as 0, 1.
        QTest::newRow("saved") << nada << V{0, 1, 0, 1, 1} << V{0, 0, 1, 1, 1};
        QTest::newRow("left wins over saved") << V{1, 0, 1, 0, 0} << V{0, 1, 0, 1, 1} << V{1, 1, 0, 0, 0};
        // The choice is made view by view: the main view takes the saved 0, the panoramic view the
        // 1 that was left, and the other three their default 0.
        QTest::newRow("partly known") << V{-1, 1, -1, -1, -1} << V{0, -1, -1, -1, -1} << V{0, 0, 1, 0, 0};
        // Anything other than 0 or 1 falls through to the next source. The main view has 2 and 3
        // and ends at its default 1; the panoramic view skips -7 and takes the saved 1; the
        // section view skips 9 and takes the saved 0.
        QTest::newRow("values other than 0 and 1 unknown") << V{2, -7, 5, 1, 9} << V{3, 1, -2, 0, 0}
                                                           << V{1, 0, 1, 1, 0};
    }

    void barrasAlAbrir()
    {
        QFETCH(QVector<int>, dejado);
        QFETCH(QVector<int>, guardado);
        QFETCH(QVector<int>, argumentos);
        std::array<int, 5> d{}, g{};
        // The copies write into arrays of exactly five, so a row must not list more than five
        // values.
        std::copy(dejado.begin(), dejado.end(), d.begin());
        std::copy(guardado.begin(), guardado.end(), g.begin());
        const std::array<int, 5> r = ArgumentosMaxMin(BarrasAlAbrir(d, g));
        QCOMPARE(QVector<int>(r.begin(), r.end()), argumentos);
        // Indexes just outside 0 to 4, on either side, give -1.
        QCOMPARE(ArgumentoMaxMin(5), -1);
        QCOMPARE(ArgumentoMaxMin(-1), -1);
    }

    // Each row gives the button's rectangle after switching on and after switching off again, plus
    // the image shown while on.
    void transparencias_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<ElementoBarra>("boton");
        QTest::addColumn<QRect>("encendido");
        QTest::addColumn<QRect>("apagado");
        QTest::addColumn<QString>("imagen");
        // Off: one pixel right and below the built patient button, two below the nerve one.
        QTest::newRow("1366 paciente") << 1366 << 768 << E::TomPaciente << QRect(515, 200, 132, 43)
                                       << QRect(604, 200, 43, 43) << "BV3D_Tom_paciente_prendido.png";
        // The model button goes back exactly to where the bar built it, 605, 252. When on it
        // starts further left, and both forms end together: 516 + 132 = 605 + 43 = 648.
        QTest::newRow("1366 modelo") << 1366 << 768 << E::TomModelo << QRect(516, 252, 132, 43)
                                     << QRect(605, 252, 43, 43) << "BV3D_Tom_modelo_prendido.png";
        QTest::newRow("1366 nervio") << 1366 << 768 << E::Nervio << QRect(515, 305, 132, 43) << QRect(604, 305, 43, 43)
                                     << "BV3D_Nervio_prendido.png";
        // On the larger screen the offset from the built button is two pixels, 849, 287 against
        // 847, 285. The right edges still agree: 724 + 185 = 849 + 60 = 909.
        QTest::newRow("1920 paciente") << 1920 << 1080 << E::TomPaciente << QRect(724, 287, 185, 61)
                                       << QRect(849, 287, 60, 61) << "BV3D_Tom_paciente_prendido.png";
        QTest::newRow("1920 nervio") << 1920 << 1080 << E::Nervio << QRect(724, 437, 185, 61)
                                     << QRect(849, 437, 60, 61) << "BV3D_Nervio_prendido.png";
    }

    // Two presses: on widens the button to the left keeping its right edge and shows the
    // slider inside it; off brings back the 43 x 43 button and hides the slider.
    void transparencias()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(ElementoBarra, boton);
        QFETCH(QRect, encendido);
        QFETCH(QRect, apagado);
        QFETCH(QString, imagen);
        const MedidasBarra m = MedidasDeBarra(CalcularMetricas(ancho, alto), D::Barra3D);
        // The last argument is the state before the press, so false means this press switches on.
        const EstadoTransparencia on = AlternarTransparencia(boton, m, false);
        QVERIFY(on.encendido);
        QVERIFY(on.deslizador_visible);
        QCOMPARE(on.boton, encendido);
        QCOMPARE(on.icono, encendido.size());
        QCOMPARE(QString(on.imagen), imagen);
        // A fixed right edge is what makes the button open to the left, over the view, instead of
        // running out past the bar.
        QCOMPARE(on.boton.right(), apagado.right());
        const E deslizador = boton == E::TomPaciente ? E::DeslizadorPaciente
                             : boton == E::TomModelo ? E::DeslizadorModelo
                                                     : E::DeslizadorNervio;
        // The slider's place comes from ColocarElemento and the wide button's from
        // AlternarTransparencia, so changing either alone can pull them apart. For the patient at
        // 1366 the slider covers x 535 to 574 inside 515 to 646.
        QVERIFY(on.boton.contains(ColocarElemento(D::Barra3D, deslizador, m, true, true).rect));

        // The state returned by the first press is fed into the second, the way a caller has to
        // keep it between clicks.
        const EstadoTransparencia off = AlternarTransparencia(boton, m, on.encendido);
        QVERIFY(!off.encendido);
        QVERIFY(!off.deslizador_visible);
        QCOMPARE(off.boton, apagado);
        QCOMPARE(off.icono, apagado.size());
        // Both images of a button differ in one word, so the off name is derived from the on name.
        // replace() edits in place, hence the temporary copy.
        QCOMPARE(QString(off.imagen), QString(imagen).replace("prendido", "apagado"));
    }

    // A button without a transparency slider gets the empty answer: off, a null rectangle and a
    // null image pointer. A caller must test the image before using it as a name.
    void transparenciaOtroBoton()
    {
        const MedidasBarra m = MedidasDeBarra(CalcularMetricas(1366, 768), D::Barra3D);
        const EstadoTransparencia e = AlternarTransparencia(E::Foto, m, false);
        QVERIFY(!e.encendido);
        QVERIFY(e.boton.isNull());
        QVERIFY(!e.imagen);
    }

    // Each row names the current mode, the one after a click and the image for that new mode.
    void maxilares_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("siguiente");
        QTest::addColumn<QString>("imagen");
        QTest::newRow("0") << 0 << 1 << "BV3D_maxilares_1.png";
        QTest::newRow("1") << 1 << 2 << "BV3D_maxilares_2.png";
        QTest::newRow("2") << 2 << 3 << "BV3D_maxilares_3.png";
        QTest::newRow("3") << 3 << 0 << "BV3D_maxilares_0.png";
        // A mode outside 0 to 3, on either side, restarts the cycle at 0, so the image name built
        // from it is one that exists.
        QTest::newRow("fuera -1") << -1 << 0 << "BV3D_maxilares_0.png";
        QTest::newRow("fuera 7") << 7 << 0 << "BV3D_maxilares_0.png";
    }

    void maxilares()
    {
        QFETCH(int, modo);
        QFETCH(int, siguiente);
        QFETCH(QString, imagen);
        QCOMPARE(SiguienteModoMaxilares(modo), siguiente);
        // The image is asked for the next mode, not the current one: the button shows the state
        // the click has just brought in.
        QCOMPARE(QString(ImagenMaxilares(SiguienteModoMaxilares(modo))), imagen);
    }

    void guiaEImagenesFaltantes()
    {
        QCOMPARE(ImagenGuia(true), "BV3D_GQ_prendido.png");
        QCOMPARE(ImagenGuia(false), "BV3D_GQ_apagado.png");
        // The table needs indexes up to 441. The later call passes the same array with a count of
        // 400, so the entries 413 and 414 exist but lie beyond the count and must read as empty.
        QString textos[450];
        textos[413] = QStringLiteral("Cannot");
        textos[414] = QStringLiteral("find image.");
        textos[440] = QStringLiteral("guide on");
        textos[441] = QStringLiteral("guide off");
        // The general text is built from two halves with the file name between them and a space on
        // each side; entry 413 comes before the name and 414 after it.
        QCOMPARE(TextoImagenFaltante("BV_MinMax.png", textos, 450), QString("Cannot BV_MinMax.png find image."));
        // The two guide images have complete texts of their own, 440 for on and 441 for off, and
        // the file name is not inserted.
        QCOMPARE(TextoImagenFaltante("BV3D_GQ_prendido.png", textos, 450), QString("guide on"));
        QCOMPARE(TextoImagenFaltante("BV3D_GQ_apagado.png", textos, 450), QString("guide off"));
        // A short table gives blanks, never a read past its end.
        QCOMPARE(TextoImagenFaltante("BVAux_Fondo.png", textos, 400), QString(" BVAux_Fondo.png "));
    }
};

// Starts the tests with a QCoreApplication and no GUI, which is enough because the functions under
// test work on plain values and QImage can load files without a window system.
QTEST_GUILESS_MAIN(TestBarrasVista)
#include "test_barras_vista.moc"
