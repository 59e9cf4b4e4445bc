// The class record's contract, once for each store: classes, material, students, attempts,
// the overview, and the schema's upgrades.
#include <QString>
#include <map>

#include "aula/comun.h"
#include "core/aula/postgres.h"

namespace veliora::test {
namespace {

using aula::Fallo;

class ContratoAlmacen : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        std::string servidor;
        if (GetParam() == "postgres") {
            VELIORA_SERVIDOR_PG(pg);
            servidor = pg->Uri();
        }
        almacenes_ = std::make_unique<Almacenes>(servidor);
        profesor_ = almacenes_->Profesor();
        ASSERT_TRUE(profesor_);
        aula::Error e;
        clase_ = profesor_->CrearClase("  1º DAW  ", e).value_or(aula::Clase{});
        ASSERT_FALSE(e.failed()) << e.detalle;
    }

    // Joins (and keeps the store of) a student; the failure when the join is refused.
    Fallo Unir(const std::string& nombre, const std::string& secreto,
               const std::string& codigo = "") {
        aula::Error e;
        auto almacen = almacenes_->Alumno(codigo.empty() ? clase_.codigo : codigo, e);
        if (almacen &&
            almacen->Unirse({codigo.empty() ? clase_.codigo : codigo, nombre, secreto}, e))
            alumnos_[nombre] = std::move(almacen);
        return e.fallo;
    }
    aula::Alumno Credencial(const std::string& nombre) const {
        return {clase_.codigo, nombre, "secreto de " + nombre};
    }
    aula::Almacen& De(const std::string& nombre) { return *alumnos_.at(nombre); }

    std::unique_ptr<Almacenes> almacenes_;
    std::unique_ptr<aula::Almacen> profesor_;
    aula::Clase clase_;
    std::map<std::string, std::unique_ptr<aula::Almacen>> alumnos_;
};

TEST_P(ContratoAlmacen, ClasesAlumnosYMaterialPublicado) {
    EXPECT_EQ(clase_.nombre, "1º DAW");
    EXPECT_EQ(clase_.codigo.size(), 8u);
    const std::string inyeccion = "'); drop table x; --";
    struct Caso {
        std::string nombre, secreto, codigo;
        Fallo fallo;
    } casos[] = {
        {"Ana", "secreto de Ana", "", Fallo::Ninguno},
        {"Ana", "secreto de Ana", "", Fallo::Ninguno},  // a second join of the same student
        {"Ana", "otro", "", Fallo::Contrasena},
        {inyeccion, "secreto de " + inyeccion, "", Fallo::Ninguno},
        {" ", "x", "", Fallo::Nombre},
        {"Luis", "x", "ZZZZ9999", Fallo::ClaseDesconocida},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Unir(c.nombre, c.secreto, c.codigo), c.fallo) << c.nombre << " " << c.codigo;
    // Lower case and a hyphen reach the same class.
    EXPECT_EQ(Unir("Eva", "secreto de Eva",
                   clase_.codigo.substr(0, 4) + "-" +
                       QString::fromStdString(clase_.codigo.substr(4)).toLower().toStdString()),
              Fallo::Ninguno);

    aula::Error e;
    EXPECT_FALSE(De("Ana").UltimaVersion(Credencial("Ana"), e));
    EXPECT_EQ(e.fallo, Fallo::SinMaterial);
    for (int v = 1; v <= 2; ++v) {
        e.clear();
        const auto p = profesor_->Publicar(clase_.codigo, MaterialDePrueba(std::to_string(v)), e);
        ASSERT_TRUE(p) << e.detalle;
        EXPECT_EQ(p->version, v);
        EXPECT_EQ(p->hash, Sha256(BytesBd(std::to_string(v))));
    }
    e.clear();
    const auto material = De(inyeccion).Descargar(Credencial(inyeccion), e);
    ASSERT_TRUE(material) << e.detalle;
    EXPECT_EQ(material->version, 2);
    EXPECT_EQ(material->bd, BytesBd("2"));
    EXPECT_EQ(material->aux, BytesBd("aux 2"));
    EXPECT_EQ(material->hashAux, Sha256(material->aux));
    EXPECT_EQ(De("Ana").UltimaVersion(Credencial("Ana"), e)->version, 2);
    EXPECT_FALSE(De("Ana").Descargar({clase_.codigo, "Ana", "otro"}, e));
    EXPECT_EQ(e.fallo, Fallo::Contrasena);
    EXPECT_FALSE(profesor_->Publicar("ZZZZ9999", MaterialDePrueba("x"), e));
    EXPECT_EQ(e.fallo, Fallo::ClaseDesconocida);
}

TEST_P(ContratoAlmacen, CadaIntentoUnaVezYElSeguimientoDeLaClase) {
    const std::string inyeccion = "'); drop table x; --";
    for (const char* nombre : {"Ana", "Luis", "Eva"})
        ASSERT_EQ(Unir(nombre, "secreto de " + std::string(nombre)), Fallo::Ninguno);
    ASSERT_EQ(Unir(inyeccion, "secreto de " + inyeccion), Fallo::Ninguno);
    struct Caso {
        std::string alumno, boletin;
        int numero;
        std::string veredicto;
    } casos[] = {
        {"Ana", "B1", 1, "erroneo"},
        {"Ana", "B1", 1, "correcto"},
        {"Ana", "B1", 2, "correcto_solo_aqui"},
        {"Ana", "", 0, "correcto"},
        {"Luis", "B1", 1, "respuesta_invalida"},
        {"Luis", "B2", 1, "correcto"},
        {inyeccion, "B1", 2, "erroneo"},
    };
    std::vector<aula::Intento> enviados;
    aula::Instante cuando = 1'700'000'000'000;
    for (const Caso& c : casos) {
        enviados.push_back(IntentoDePrueba(c.boletin, c.numero, c.veredicto, cuando += 1000));
        aula::Error e;
        EXPECT_TRUE(De(c.alumno).Registrar(Credencial(c.alumno), enviados.back(), e)) << e.detalle;
    }
    // Every field travels; a resend changes nothing; nobody sends as someone else.
    aula::Intento completo = IntentoDePrueba("", 0, "erroneo", cuando += 1000);
    completo.pregunta = "Nombre de los clientes de 'Madrid'";
    completo.solucion = "select nombre from clientes where ciudad = 'Madrid'";
    completo.motivo = "syntax";
    completo.filasRespuesta = 3, completo.filasSolucion = 4;
    completo.columnasRespuesta = 1, completo.columnasSolucion = 2;
    completo.mostrada = cuando - 500;
    completo.versionPrograma = "1.0.0";
    aula::Error e;
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_TRUE(De("Eva").Registrar(Credencial("Eva"), completo, e)) << e.detalle;
    EXPECT_TRUE(De("Luis").Registrar(Credencial("Luis"), enviados[0], e));
    EXPECT_FALSE(De("Luis").Registrar({clase_.codigo, "Ana", "secreto de Luis"},
                                      IntentoDePrueba("B1", 1, "correcto"), e));
    EXPECT_EQ(e.fallo, Fallo::Contrasena);

    e.clear();
    const auto eva = De("Eva").MisIntentos(Credencial("Eva"), e);
    ASSERT_EQ(eva.size(), 1u) << e.detalle;
    const aula::Intento& leido = eva[0];
    EXPECT_EQ(std::tie(leido.uuid, leido.alumno, leido.pregunta, leido.solucion, leido.motivo,
                       leido.filasRespuesta, leido.columnasSolucion, leido.mostrada,
                       leido.comprobada, leido.versionPrograma),
              std::tie(completo.uuid, "Eva", completo.pregunta, completo.solucion, completo.motivo,
                       completo.filasRespuesta, completo.columnasSolucion, completo.mostrada,
                       completo.comprobada, completo.versionPrograma));
    EXPECT_EQ(De("Ana").MisIntentos(Credencial("Ana"), e).size(), 4u);
    EXPECT_TRUE(De("Ana").MisIntentos({clase_.codigo, "Luis", "secreto de Ana"}, e).empty());
    EXPECT_EQ(e.fallo, Fallo::Contrasena);

    using M = aula::Mejor;
    struct Fila {
        std::string alumno;
        int intentos, correctos;
        std::map<aula::ClavePregunta, std::pair<M, int>> preguntas;
    };
    const std::map<std::string, std::vector<Fila>> porFiltro = {
        {"",
         {{inyeccion, 1, 0, {{{"B1", 2}, {M::Incorrecto, 1}}}},
          {"Ana", 4, 2, {{{"B1", 1}, {M::Correcto, 2}}, {{"B1", 2}, {M::CorrectoSoloAqui, 1}}}},
          {"Eva", 1, 0, {}},
          {"Luis", 2, 1, {{{"B1", 1}, {M::Incorrecto, 1}}, {{"B2", 1}, {M::Correcto, 1}}}}}},
        {"B2",
         {{inyeccion, 0, 0, {}},
          {"Ana", 0, 0, {}},
          {"Eva", 0, 0, {}},
          {"Luis", 1, 1, {{{"B2", 1}, {M::Correcto, 1}}}}}},
    };
    for (const auto& [boletin, filas] : porFiltro) {
        e.clear();
        const auto seguimiento = profesor_->Seguir(clase_.codigo, boletin, e);
        ASSERT_TRUE(seguimiento) << e.detalle;
        ASSERT_EQ(seguimiento->size(), filas.size()) << boletin;
        for (std::size_t k = 0; k < filas.size(); ++k) {
            const auto& real = (*seguimiento)[k];
            EXPECT_EQ(std::tie(real.alumno, real.intentos, real.correctos),
                      std::tie(filas[k].alumno, filas[k].intentos, filas[k].correctos))
                << boletin;
            std::map<aula::ClavePregunta, std::pair<M, int>> celdas;
            for (const auto& [clave, celda] : real.preguntas)
                celdas[clave] = {celda.mejor, celda.intentos};
            EXPECT_EQ(celdas, filas[k].preguntas) << boletin << " " << real.alumno;
        }
    }
    const auto celda = profesor_->IntentosPregunta(clase_.codigo, "Ana", {"B1", 1}, e);
    ASSERT_EQ(celda.size(), 2u);
    EXPECT_EQ(celda[0].veredicto, "erroneo");
    EXPECT_EQ(celda[1].veredicto, "correcto");
}

INSTANTIATE_TEST_SUITE_P(Almacenes, ContratoAlmacen, ::testing::Values("embebido", "postgres"));

// A record left by an older program is brought up to date with its data; a newer one is
// refused, by the teacher's program and by a student's.
TEST(MigracionesAlmacen, VersionAnteriorSeActualizaYPosteriorSeRechaza) {
    std::string motivo;
    auto* pg = ServidorPg::Compartido(motivo);
    std::vector<std::string> servidores{""};
    if (pg && pg->NuevaBaseDatos("veliora_migraciones"))
        servidores.push_back(pg->Uri("veliora_migraciones"));
    for (const std::string& servidor : servidores) {
        SCOPED_TRACE(servidor.empty() ? "embebido" : servidor);
        Almacenes almacenes(servidor);
        const std::string ruta = aula::RutaEmbebido(almacenes.Home().path()).string();
        aula::Error e;
        auto antiguo = aula::prueba::AbrirEnVersion(servidor, ruta, 1, e);
        ASSERT_TRUE(antiguo) << e.detalle;
        const auto clase = antiguo->CrearClase("Antigua", e);
        ASSERT_TRUE(clase) << e.detalle;
        const aula::Alumno ana{clase->codigo, "Ana", "s"};
        const auto intento = IntentoDePrueba("B1", 1, "correcto");
        ASSERT_TRUE(antiguo->Unirse(ana, e) && antiguo->Registrar(ana, intento, e)) << e.detalle;
        antiguo.reset();

        auto profesor = almacenes.Profesor();
        ASSERT_TRUE(profesor);
        auto alumno = almacenes.Alumno(clase->codigo, e);
        ASSERT_TRUE(alumno) << e.detalle;
        const auto suyos = alumno->MisIntentos(ana, e);
        ASSERT_EQ(suyos.size(), 1u) << e.detalle;
        EXPECT_EQ(suyos[0].uuid, intento.uuid);

        // The record as a newer program leaves it.
        if (servidor.empty()) {
            engine::Error ee;
            OpenDatabase(ruta, engine::Database::Kind::Auxiliary)
                ->Execute("UPDATE esquema SET version = 99", ee);
        } else {
            auto c = aula::pg::Conexion::Abrir(aula::pg::ParametrosConexion(servidor, {}),
                                               std::chrono::seconds(5), e);
            ASSERT_TRUE(c && c->Ejecutar("UPDATE veliora.esquema SET version = 99", e));
        }
        profesor.reset();
        alumno.reset();
        e.clear();
        EXPECT_FALSE(aula::AlmacenProfesor(almacenes.Home().path(), servidor, "", e));
        EXPECT_EQ(e.fallo, Fallo::EsquemaNuevo);
        e.clear();
        EXPECT_FALSE(almacenes.Alumno(clase->codigo, e));
        EXPECT_EQ(e.fallo, Fallo::EsquemaNuevo);
    }
}

// A server address holding a password is never remembered in the settings file.
TEST(DireccionServidor, UnaContrasenaSeReconoceEnCualquierForma) {
    const std::pair<const char*, bool> casos[] = {
        {"127.0.0.1:5433", false},
        {"postgresql://profesor@aula:5433/veliora", false},
        {"postgresql://profesor:secreto@aula:5433/veliora", true},
        {"host=aula user=profesor", false},
        {"host=aula password=secreto", true},
    };
    for (const auto& [servidor, lleva] : casos)
        EXPECT_EQ(aula::pg::NombraContrasena(servidor), lleva) << servidor;
}

}  // namespace
}  // namespace veliora::test
