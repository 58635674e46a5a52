#version 120
// Fragment stage of every view.
// textura: 0 flat colour, 1 volume, 2 registered complement volume, 3 and 4 the colour the
// vertex stage lit.
// A volume texel g (0..1) goes through the display window [desde_ventana, hasta_ventana],
// the gamma curve, the contrast slope about mid grey and the brightness offset. Its opacity
// grows with the result and the transparency factor as an absorption per voxel, scaled by
// correccion_opacidad (the distance between composited slabs, in voxels), so the volume looks
// the same at any slab spacing. ver_semi_texturas fades one side of the
// separation plane (texture z = pos_separacion): 1 keeps the lower part, 2 the upper part,
// 3 fades both.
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

float Ventana(float g)
{
    float ancho = max(hasta_ventana - desde_ventana, 1.0 / 255.0);
    float v = clamp((g - desde_ventana) / ancho, 0.0, 1.0);
    // A gamma of 1 is the identity: no power to take.
    if (gama != 1.0)
        v = clamp(cte_gama * pow(255.0 * v, gama) / 255.0, 0.0, 1.0);
    v = (v - 0.5) * tg_contraste + 0.5;
    return clamp(v + 0.05 * brillo, 0.0, 1.0);
}

float Semi(float z)
{
    if (ver_semi_texturas == 1 && z > pos_separacion)
        return 0.1;
    if (ver_semi_texturas == 2 && z < pos_separacion)
        return 0.1;
    if (ver_semi_texturas == 3)
        return 0.35;
    return 1.0;
}

void main()
{
    if (textura == 1 || textura == 2) {
        if (texc.x < 0.0 || texc.y < 0.0 || texc.z < 0.0 || texc.x > 1.0 || texc.y > 1.0 || texc.z > 1.0)
            discard;
        float g = texture3D(texture, texc).r;
        // At or below the window every texel takes the value of g = 0, without the gamma curve;
        // a texel whose value comes out black adds nothing (zero opacity).
        float v = g <= desde_ventana && gama > 0.0
                      ? clamp((0.0 - 0.5) * tg_contraste + 0.5 + 0.05 * brillo, 0.0, 1.0)
                      : Ventana(g);
        if (v <= 0.0)
            discard;
        float a = 1.0 - exp(-2.0 * transparencia * v * correccion_opacidad);
        if (transparencia_protesis != 0)
            a *= Semi(texc.z);
        vec3 c = textura == 1 ? vec3(v) : v * vec3(1.0, 0.85, 0.45);
        gl_FragColor = vec4(c, a);
    } else {
        // Overlays, and the lit modes coloured per vertex.
        gl_FragColor = color;
    }
}
