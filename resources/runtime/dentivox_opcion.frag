#version 110
// Fallback fragment stage for drivers without GLSL 1.20: the same display arithmetic,
// lit modes coloured by the vertex stage.
uniform sampler3D texture;
uniform int textura;
uniform float brillo;
uniform float tg_contraste;
uniform float desde_ventana;
uniform float hasta_ventana;
uniform float transparencia;
uniform int transparencia_protesis;
uniform float gama;
uniform float cte_gama;
uniform int ver_semi_texturas;
uniform float pos_separacion;
uniform float correccion_opacidad;
varying vec3 texc;
varying vec4 color;

void main()
{
    if (textura == 1 || textura == 2) {
        float g = texture3D(texture, texc).r;
        float v = clamp((g - desde_ventana) / max(hasta_ventana - desde_ventana, 0.004), 0.0, 1.0);
        v = clamp((clamp(cte_gama * pow(255.0 * v, gama) / 255.0, 0.0, 1.0) - 0.5) * tg_contraste + 0.5
                  + 0.05 * brillo, 0.0, 1.0);
        float a = 1.0 - exp(-2.0 * transparencia * v * correccion_opacidad);
        bool arriba = texc.z > pos_separacion;
        if (transparencia_protesis != 0 && ((ver_semi_texturas == 1 && arriba) || (ver_semi_texturas == 2 && !arriba)))
            a *= 0.1;
        gl_FragColor = vec4(textura == 1 ? vec3(v) : v * vec3(1.0, 0.85, 0.45), a);
    } else {
        gl_FragColor = color;
    }
}
